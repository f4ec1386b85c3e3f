/*
 * Builds the requests about an account's businesses and reads their answers into typed results.
 * Switching and creating share sessionAnswer, because both are answered with a whole new session.
 * Nothing is stored here: the caller receives the parsed session and decides when it takes effect.
 */
#include "features/workspace/repo/workspace_repo.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

namespace {

// A value of spaces only counts as empty, so its key is left out of the body instead of being sent
// as "".
void putTrimmedIfNotEmpty(Json& body, const char* key, const QString& value) {
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty()) body[key] = trimmed.toStdString();
}

}  // namespace

Json NewBusiness::toJson() const {
    Json body = Json::object();
    // The one key that is present whatever was typed: an empty name is sent as "".
    body["businessName"] = businessName.trimmed().toStdString();
    putTrimmedIfNotEmpty(body, "businessType", businessType);
    putTrimmedIfNotEmpty(body, "phone", phone);
    putTrimmedIfNotEmpty(body, "address", address);
    putTrimmedIfNotEmpty(body, "city", city);
    putTrimmedIfNotEmpty(body, "state", state);
    putTrimmedIfNotEmpty(body, "referralCode", referralCode);
    // Presence of the optional decides here, not its text, and the token goes out exactly as
    // received, without trimming.
    if (phoneVerificationToken)
        body["phoneVerificationToken"] = phoneVerificationToken->toStdString();
    return body;
}

QCoro::Task<Result<std::vector<Workspace>>> WorkspaceRepo::getWorkspaces() {
    return repo::request<std::vector<Workspace>>(
        [] { return registry().find<ApiClient>().get(QStringLiteral("/auth/workspaces")); },
        [](const ApiResponse& response) {
            const Json* data = AuthRepository::answerData(AuthRepository::answerObject(response));
            std::vector<Workspace> list;
            // A null pointer stands for an answer without "data" and gives an empty list, not a
            // failure. A record that fromJson rejects ends the whole read, so the list is not
            // delivered with that one missing.
            if (data)
                for (const Json* element : record_json::arrayElements(*data, "workspaces"))
                    list.push_back(Workspace::fromJson(*element));
            return list;
        });
}

// The lambda owns its copies of the path and the body, because the request can still be running
// after this function has returned its task.
QCoro::Task<Result<AuthResponse>> WorkspaceRepo::sessionAnswer(QString path, Json body) {
    return repo::request<AuthResponse>(
        [path, body = std::move(body)] { return registry().find<ApiClient>().post(path, body); },
        [](const ApiResponse& response) {
            // The tokens are stored by the session controller once the answer is the session.
            return AuthResponse::fromJson(AuthRepository::answerObject(response));
        });
}

QCoro::Task<Result<AuthResponse>> WorkspaceRepo::switchWorkspace(QString businessId) {
    return sessionAnswer(QStringLiteral("/auth/switch-workspace"),
                         Json{{"targetBusinessId", businessId.toStdString()}});
}

QCoro::Task<Result<bool>> WorkspaceRepo::setDefaultWorkspace(QString businessId) {
    return repo::request<bool>(
        [businessId] {
            return registry().find<ApiClient>().post(
                QStringLiteral("/auth/workspaces/default"),
                Json{{"businessId", businessId.toStdString()}});
        },
        [](const ApiResponse&) { return true; });
}

// The body is built before the request starts, so the request holds finished JSON and no longer
// needs the form's values.
QCoro::Task<Result<AuthResponse>> WorkspaceRepo::createBusiness(NewBusiness business) {
    return sessionAnswer(QStringLiteral("/auth/businesses"), business.toJson());
}

}  // namespace pazuno
