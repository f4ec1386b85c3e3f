/*
 * Builds the body of the install report, leaving out optional parts that are empty or out of
 * range, and posts it through the registered ApiClient.
 */
#include "core/services/telemetry/attribution_repository.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

Json InstallReport::toJson() const {
    Json body = Json::object();
    body["installId"] = installId.toStdString();
    // The length counts UTF-16 units: a referrer of 4000 is sent whole, while one of 4001 drops
    // the field instead of being cut.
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
    // The body is built now and captured by value, because report does not outlive this plain,
    // non-coroutine function.
    return repo::request<void>(
        [body = report.toJson()] {
            return registry().find<ApiClient>().post(QStringLiteral("/attribution/install"), body);
        },
        [](const ApiResponse&) {});
}

}  // namespace pazuno
