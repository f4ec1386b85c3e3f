#include "features/workspace/repo/workspace_repo.h"

#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

namespace {

void putTrimmedIfNotEmpty(Json& body, const char* key, const QString& value) {
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty()) body[key] = trimmed.toStdString();
}

template <class T>
Result<T> failed() {
    return FailureResult{Failure::fromException(std::current_exception())};
}

}  // namespace

Json NewBusiness::toJson() const {
    Json body = Json::object();
    body["businessName"] = businessName.trimmed().toStdString();
    putTrimmedIfNotEmpty(body, "businessType", businessType);
    putTrimmedIfNotEmpty(body, "phone", phone);
    putTrimmedIfNotEmpty(body, "address", address);
    putTrimmedIfNotEmpty(body, "city", city);
    putTrimmedIfNotEmpty(body, "state", state);
    putTrimmedIfNotEmpty(body, "referralCode", referralCode);
    if (phoneVerificationToken)
        body["phoneVerificationToken"] = phoneVerificationToken->toStdString();
    return body;
}

QCoro::Task<Result<std::vector<Workspace>>> WorkspaceRepo::getWorkspaces() {
    try {
        QCoro::Task<ApiResponse> call =
            registry().find<ApiClient>().get(QStringLiteral("/auth/workspaces"));
        const ApiResponse response = co_await call;
        const Json* data = AuthRepository::answerData(AuthRepository::answerObject(response));
        std::vector<Workspace> list;
        const auto it = data ? data->find("workspaces") : Json::const_iterator();
        if (data && it != data->end() && !it->is_null()) {
            if (!it->is_array())
                throw JsonReadError("$.data.workspaces",
                                    std::string("expected array, found ") + json::kindName(*it));
            for (const Json& element : *it) list.push_back(Workspace::fromJson(element));
        }
        co_return Success<std::vector<Workspace>>{std::move(list)};
    } catch (...) {
        co_return failed<std::vector<Workspace>>();
    }
}

QCoro::Task<Result<AuthResponse>> WorkspaceRepo::sessionAnswer(QString path, Json body) {
    try {
        QCoro::Task<ApiResponse> call = registry().find<ApiClient>().post(path, body);
        const ApiResponse response = co_await call;
        // The tokens are stored by the session controller once the answer is the session.
        co_return Success<AuthResponse>{
            AuthResponse::fromJson(AuthRepository::answerObject(response))};
    } catch (...) {
        co_return failed<AuthResponse>();
    }
}

QCoro::Task<Result<AuthResponse>> WorkspaceRepo::switchWorkspace(QString businessId) {
    return sessionAnswer(QStringLiteral("/auth/switch-workspace"),
                         Json{{"targetBusinessId", businessId.toStdString()}});
}

QCoro::Task<Result<bool>> WorkspaceRepo::setDefaultWorkspace(QString businessId) {
    try {
        const Json body{{"businessId", businessId.toStdString()}};
        QCoro::Task<ApiResponse> call =
            registry().find<ApiClient>().post(QStringLiteral("/auth/workspaces/default"), body);
        co_await call;
        co_return Success<bool>{true};
    } catch (...) {
        co_return failed<bool>();
    }
}

QCoro::Task<Result<AuthResponse>> WorkspaceRepo::createBusiness(NewBusiness business) {
    return sessionAnswer(QStringLiteral("/auth/businesses"), business.toJson());
}

}  // namespace pazuno
