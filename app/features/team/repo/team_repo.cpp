#include "features/team/repo/team_repo.h"

#include <QUrl>
#include <functional>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/network/repo_request.h"

namespace pazuno {

namespace {

using repo::request;

[[noreturn]] void wrongKind(const std::string& path, const char* expected, const Json& found) {
    throw JsonReadError(path, std::string("expected ") + expected + ", found " +
                                  json::kindName(found));
}

// The answer's "data", or null when the body is not an object or "data" is absent or null.
const Json* dataOf(const ApiResponse& response) {
    if (!response.data.is_object()) return nullptr;
    const auto it = response.data.find("data");
    return it == response.data.end() || it->is_null() ? nullptr : &*it;
}

const Json& dataObject(const ApiResponse& response) {
    const Json* data = dataOf(response);
    if (!data) throw JsonReadError("$.data", "expected object, found null");
    if (!data->is_object()) wrongKind("$.data", "object", *data);
    return *data;
}

// The text under key of object (which may be null), none when absent or null.
std::optional<QString> messageOf(const Json* object, const char* key, const std::string& path) {
    if (!object || !object->is_object()) return std::nullopt;
    const auto it = object->find(key);
    if (it == object->end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) wrongKind(path, "string", *it);
    return QString::fromStdString(it->get<std::string>());
}

// "data"."message", else the body's "message", else the fallback.
QString answerMessage(const ApiResponse& response, const char* fallback) {
    if (auto inner = messageOf(dataOf(response), "message", "$.data.message")) return *inner;
    if (auto outer = messageOf(&response.data, "message", "$.message")) return *outer;
    return QString::fromLatin1(fallback);
}

TeamMember memberFromData(const ApiResponse& response) {
    return TeamMember::fromJson(dataObject(response));
}

}  // namespace

QString TeamRepo::memberSegment(const QString& uid) {
    if (uid.isEmpty() || uid == QLatin1String(".") || uid == QLatin1String(".."))
        throw std::invalid_argument("not a usable member id: \"" + uid.toStdString() + "\"");
    // As a URI component: a "/", "?" or "#" in the id can no longer change the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(uid, "!*'()"));
}

QString TeamRepo::memberPath(const QString& uid) {
    return QStringLiteral("/team/") + memberSegment(uid);
}

QCoro::Task<Result<std::vector<TeamMember>>> TeamRepo::getTeamMembers() {
    ApiClient* client = m_client;
    return request<std::vector<TeamMember>>(
        [client] { return client->get(QStringLiteral("/team")); },
        [](const ApiResponse& response) {
            std::vector<TeamMember> members;
            const Json* data = dataOf(response);
            const Json* list = nullptr;
            if (data && data->is_array()) {
                list = data;
            } else if (data && data->is_object()) {
                for (const char* key : {"items", "members"}) {
                    const auto it = data->find(key);
                    if (it != data->end() && !it->is_null()) {
                        list = &*it;
                        break;
                    }
                }
            } else if (data) {
                wrongKind("$.data", "list or object", *data);
            }
            if (!list) return members;
            if (!list->is_array()) wrongKind("$.data.items", "list", *list);
            members.reserve(list->size());
            for (const Json& entry : *list) {
                if (!entry.is_object()) wrongKind("$.data[]", "object", entry);
                members.push_back(TeamMember::fromJson(entry));
            }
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
    return request<TeamMemberActivity>(
        [client, uid] { return client->get(memberPath(uid) + QStringLiteral("/activity")); },
        [uid](const ApiResponse& response) {
            return TeamMemberActivity::fromData(dataOf(response), uid);
        });
}

QCoro::Task<Result<TeamMember>> TeamRepo::addTeamMember(Json body) {
    ApiClient* client = m_client;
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
            const Json* data = dataOf(response);
            if (data && data->is_object()) {
                const auto it = data->find("message");
                if (it != data->end() && !it->is_null()) {
                    const QString text = it->is_string()
                                             ? QString::fromStdString(it->get<std::string>())
                                             : QString::fromStdString(json::dump(*it));
                    return MembershipRevokeResult{text};
                }
            }
            return MembershipRevokeResult{QStringLiteral("Access revoked")};
        });
}

QCoro::Task<Result<QString>> TeamRepo::transferOwnership(QString uid) {
    ApiClient* client = m_client;
    return request<QString>(
        [client, uid] {
            return client->post(QStringLiteral("/team/transfer-ownership"),
                                Json{{"toAccountId", uid.toStdString()}});
        },
        [](const ApiResponse&) { return QStringLiteral("Ownership transferred"); });
}

}  // namespace pazuno
