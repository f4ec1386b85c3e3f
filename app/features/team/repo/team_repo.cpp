/*
 * Sends the team requests and turns each answer into a typed Result. Every operation hands
 * repo::request two callables: one that builds and sends the call through the ApiClient, and one
 * that reads the value out of the response. Paths containing a member id go through memberSegment,
 * which rejects or encodes the id first. The reads and the two additions yield records parsed by
 * the team models, while the other changes yield a text to show, either from the answer or fixed
 * here.
 */
#include "features/team/repo/team_repo.h"

#include <QUrl>
#include <functional>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

using namespace record_json;
using repo::request;

// The answer's "data", or null when the body is not an object or "data" is absent or null.
const Json* dataOf(const ApiResponse& response) { return present(response.data, "data"); }

// "data"."message", else the body's "message", else the fallback.
QString answerMessage(const ApiResponse& response, const char* fallback) {
    // May be null, so it is tested before the inner lookup. An inner message wins over the outer
    // one, and the fallback is used when neither is there.
    const Json* data = dataOf(response);
    if (auto inner = data ? optionalText(*data, "message", "$.data") : std::nullopt) return *inner;
    if (auto outer = optionalText(response.data, "message")) return *outer;
    return QString::fromLatin1(fallback);
}

TeamMember memberFromData(const ApiResponse& response) {
    return TeamMember::fromJson(dataObject(response.data));
}

}  // namespace

QString TeamRepo::memberSegment(const QString& uid) {
    // These ids are refused because encoding cannot neutralise them: an empty one would address
    // "/team/" itself, and dots are not percent-encoded, so "." and ".." would remain as relative
    // path steps. Callers build the path inside the sending lambda, so the exception arises when
    // request runs that lambda.
    if (uid.isEmpty() || uid == QLatin1String(".") || uid == QLatin1String(".."))
        throw std::invalid_argument("not a usable member id: \"" + uid.toStdString() + "\"");
    // As a URI component: a "/", "?" or "#" in the id can no longer change the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(uid, "!*'()"));
}

QString TeamRepo::memberPath(const QString& uid) {
    return QStringLiteral("/team/") + memberSegment(uid);
}

QCoro::Task<Result<std::vector<TeamMember>>> TeamRepo::getTeamMembers() {
    // Copied to a local so that the lambdas capture the client and not this repo. The client
    // itself must outlive the running request.
    ApiClient* client = m_client;
    return request<std::vector<TeamMember>>(
        [client] { return client->get(QStringLiteral("/team")); },
        [](const ApiResponse& response) {
            std::vector<TeamMember> members;
            const Json* data = dataOf(response);
            // Stays null when there is no data, or when the data object has neither key; both then
            // count as an empty team and not as an error.
            const Json* list = nullptr;
            if (data && data->is_array()) {
                list = data;
            } else if (data && data->is_object()) {
                for (const char* key : {"items", "members"}) {
                    // The assignment inside the condition is intended: the first key that is
                    // present ends the search. "items" therefore wins over "members", and an
                    // "items" that is not a list is reported as the wrong kind instead of falling
                    // through to "members".
                    if ((list = present(*data, key))) break;
                }
            } else if (data) {
                wrongKindAt("$.data", "list or object", *data);
            }
            if (!list) return members;
            if (!list->is_array()) wrongKindAt("$.data.items", "list", *list);
            members.reserve(list->size());
            // One unreadable entry fails the whole list, unlike the activity rows, where entries
            // that are not objects are skipped.
            for (const Json& entry : *list)
                members.push_back(TeamMember::fromJson(objectAt(entry, "$.data[]")));
            return members;
        });
}

QCoro::Task<Result<TeamMember>> TeamRepo::getTeamMemberById(QString uid) {
    ApiClient* client = m_client;
    return request<TeamMember>([client, uid] { return client->get(memberPath(uid)); },
                               memberFromData);
}

QCoro::Task<Result<TeamMemberActivity>> TeamRepo::getTeamMemberActivity(QString uid) {
    ApiClient* client = m_client;
    // The id is needed twice, for the path and as the member id of an activity whose answer does
    // not name one, so each lambda holds its own copy.
    return request<TeamMemberActivity>(
        [client, uid] { return client->get(memberPath(uid) + QStringLiteral("/activity")); },
        [uid](const ApiResponse& response) {
            return TeamMemberActivity::fromData(dataOf(response), uid);
        });
}

QCoro::Task<Result<TeamMember>> TeamRepo::addTeamMember(Json body) {
    ApiClient* client = m_client;
    // The body is moved into the lambda, where it is const, so post gets it unmodified and the
    // sender does not use it up. In addExistingMember the body is built inside the lambda on each
    // run and can be moved on.
    return request<TeamMember>(
        [client, body = std::move(body)] { return client->post(QStringLiteral("/team"), body); },
        memberFromData);
}

QCoro::Task<Result<TeamMember>> TeamRepo::addExistingMember(QString email, QString role) {
    ApiClient* client = m_client;
    return request<TeamMember>(
        [client, email, role] {
            Json body = Json::object();
            body["email"] = email.trimmed().toStdString();
            body["role"] = role.toStdString();
            return client->post(QStringLiteral("/team/existing"), std::move(body));
        },
        memberFromData);
}

QCoro::Task<Result<QString>> TeamRepo::updateTeamMember(Json body, QString uid) {
    ApiClient* client = m_client;
    return request<QString>(
        [client, body = std::move(body), uid] { return client->put(memberPath(uid), body); },
        [](const ApiResponse& response) {
            return answerMessage(response, "Team member updated successfully");
        });
}

// The answer's content is not read, so every success yields this fixed text. The id goes through
// memberSegment directly because the path starts with "/team/memberships/" and not with what
// memberPath adds.
QCoro::Task<Result<QString>> TeamRepo::updateMembership(QString uid, QString role) {
    ApiClient* client = m_client;
    return request<QString>(
        [client, uid, role] {
            return client->patch(QStringLiteral("/team/memberships/") + memberSegment(uid),
                                 Json{{"role", role.toStdString()}});
        },
        [](const ApiResponse&) { return QStringLiteral("Role updated for this business"); });
}

QCoro::Task<Result<QString>> TeamRepo::deleteTeamMember(QString uid) {
    ApiClient* client = m_client;
    return request<QString>(
        [client, uid] { return client->deleteRequest(memberPath(uid)); },
        [](const ApiResponse& response) {
            return answerMessage(response, "Team member deleted successfully");
        });
}

QCoro::Task<Result<MembershipRevokeResult>> TeamRepo::revokeMembership(QString uid) {
    ApiClient* client = m_client;
    return request<MembershipRevokeResult>(
        [client, uid] {
            return client->deleteRequest(QStringLiteral("/team/memberships/") +
                                         memberSegment(uid));
        },
        [](const ApiResponse& response) {
            // Only the message inside "data" is considered here; the body's outer message, which
            // answerMessage would use next, is not consulted.
            const Json* data = dataOf(response);
            return MembershipRevokeResult{(data ? lenientText(*data, "message") : std::nullopt)
                                              .value_or(QStringLiteral("Access revoked"))};
        });
}

QCoro::Task<Result<QString>> TeamRepo::transferOwnership(QString uid) {
    ApiClient* client = m_client;
    // The id travels in the body, so it is neither encoded nor checked by memberSegment; the
    // caller has to supply a real uid.
    return request<QString>(
        [client, uid] {
            return client->post(QStringLiteral("/team/transfer-ownership"),
                                Json{{"toAccountId", uid.toStdString()}});
        },
        [](const ApiResponse&) { return QStringLiteral("Ownership transferred"); });
}

}  // namespace pazuno
