#include "core/services/telemetry/attribution_repository.h"

#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

Json InstallReport::toJson() const {
    Json body = Json::object();
    body["installId"] = installId.toStdString();
    if (installReferrer && !installReferrer->isEmpty() &&
        installReferrer->size() <= maxReferrerLength) {
        body["installReferrer"] = installReferrer->toStdString();
    }
    if (referrerClickTs && *referrerClickTs > 0) body["referrerClickTs"] = *referrerClickTs;
    if (installBeginTs && *installBeginTs > 0) body["installBeginTs"] = *installBeginTs;
    if (appVersion && !appVersion->isEmpty()) body["appVersion"] = appVersion->toStdString();
    return body;
}

QCoro::Task<Result<>> AttributionRepository::recordInstall(InstallReport report) const {
    std::exception_ptr error;
    try {
        ApiClient& api = registry().find<ApiClient>();
        QCoro::Task<ApiResponse> call =
            api.post(QStringLiteral("/attribution/install"), report.toJson());
        co_await call;
        co_return Result<>::success();
    } catch (...) {
        error = std::current_exception();
    }
    co_return Failure::fromException(error);
}

}  // namespace pazuno
