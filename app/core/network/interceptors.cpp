/*
 * Request steps that stamp headers on an outgoing request, plus a reporting step that logs
 * requests, answers and failures. Each step edits the item in place and returns next, so none of
 * them answers or rejects a request itself. The steps are tied together by headers: the request ID
 * set on the way out is read back from the failed request when an error is reported. The bearer
 * token is added only when the request's target matches the API's own origin.
 */
#include "core/network/interceptors.h"

#include "core/config/app_config.h"
#include "core/network/failure_rules.h"
#include "core/network/session_hooks.h"
#include "core/network/session_storage.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/locale_service.h"

namespace pazuno {

// The header is set without looking for an earlier value, unlike the idempotency key below, so a
// request sent through the pipeline again is given an ID anew.
QCoro::Task<StepOutcome> RequestIdInterceptor::onRequest(ApiRequest& request) {
    request.headers.set("X-Request-ID", generateUUID().toLatin1());
    co_return StepOutcome::next();
}

QString AcceptLanguageInterceptor::appLanguage() {
    try {
        if (auto* locale = registry().maybeFind<LocaleService>()) {
            const QString code = locale->languageCode();
            if (!code.isEmpty()) return code;
        }
    } catch (...) {
    }
    return QStringLiteral("en");
}

QCoro::Task<StepOutcome> AcceptLanguageInterceptor::onRequest(ApiRequest& request) {
    QString code;
    try {
        code = m_source ? m_source() : appLanguage();
    } catch (...) {
        code.clear();
    }
    // A source that throws and one that returns nothing both end up here, so the header is never
    // sent empty.
    if (code.isEmpty()) code = QStringLiteral("en");
    request.headers.set("Accept-Language", code.toLatin1());
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> IdempotencyInterceptor::onRequest(ApiRequest& request) {
    // A key already on the request is kept, so a caller repeating the same operation can send the
    // same key again. The method comparison is case-sensitive.
    if ((request.method == "POST" || request.method == "PUT") &&
        !request.headers.contains("X-Idempotency-Key")) {
        request.headers.set("X-Idempotency-Key", generateUuidV4().toLatin1());
    }
    co_return StepOutcome::next();
}

std::optional<QString> AuthInterceptor::storedToken() {
    return session_storage::read(session_key::token);
}

// The request's own base URL wins, then the registered config; selectedUrl() is used when there is
// no config or the lookup throws.
QString AuthInterceptor::apiBaseUrl(const ApiRequest& request) {
    try {
        if (!request.baseUrl.isEmpty()) return request.baseUrl;
        if (auto* config = registry().maybeFind<AppConfig>()) return config->baseUrl;
    } catch (...) {
    }
    return selectedUrl();
}

namespace {
int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int fallback = scheme == QLatin1String("https")  ? 443
                         : scheme == QLatin1String("http") ? 80
                                                           : -1;
    return url.port(fallback);
}
}  // namespace

bool AuthInterceptor::targetsApiOrigin(const ApiRequest& request) {
    const QUrl api(apiBaseUrl(request), QUrl::StrictMode);
    // Without a usable API host there is nothing to compare with, so the token is withheld.
    if (!api.isValid() || api.host().isEmpty()) return false;
    const QUrl target = request.uri();
    if (!target.isValid()) return false;
    // A target without a host names no other origin, so it counts as the API's.
    if (target.host().isEmpty()) return true;
    return target.scheme().compare(api.scheme(), Qt::CaseInsensitive) == 0 &&
           target.host().compare(api.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(target) == effectivePort(api);
}

QCoro::Task<StepOutcome> AuthInterceptor::onRequest(ApiRequest& request) {
    // A pinned request keeps whatever Authorization header it already has, or none.
    if (request.extraIsTrue(extra::authInterceptorPinned)) co_return StepOutcome::next();
    try {
        if (targetsApiOrigin(request)) {
            const std::optional<QString> token = m_source ? m_source() : storedToken();
            if (token && !token->isEmpty())
                request.headers.set("Authorization", "Bearer " + token->toUtf8());
        }
    } catch (...) {
        // A storage problem leaves the request without the header.
    }
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> CrashlyticsNetworkInterceptor::onRequest(ApiRequest& request) {
    if (auto* reporter = registry().maybeFind<CrashReporter>()) {
        reporter->log(QStringLiteral("[API Outbound] ") + QString::fromLatin1(request.method) +
                      u' ' + request.path);  // not awaited
    }
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> CrashlyticsNetworkInterceptor::onResponse(ApiResponse& response) {
    if (auto* reporter = registry().maybeFind<CrashReporter>()) {
        reporter->log(QStringLiteral("[API Inbound %1] ").arg(response.status) +
                      response.request.path);
    }
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> CrashlyticsNetworkInterceptor::onError(TransportError& error) {
    auto* reporter = registry().maybeFind<CrashReporter>();
    if (!reporter) co_return StepOutcome::next();
    const ApiRequest& request = error.request();
    const std::optional<int> status = error.status();
    // An error without a status had no HTTP answer to report, so the text stands in for the number
    // in both the log line and the record.
    const QString statusText = status ? QString::number(*status) : QStringLiteral("NETWORK_ERROR");
    const auto requestIdHeader = request.headers.value("X-Request-ID");
    const QString requestId =
        requestIdHeader ? QString::fromLatin1(*requestIdHeader) : QStringLiteral("N/A");
    const QString method = QString::fromLatin1(request.method);
    reporter->log(QStringLiteral("[API Failure ") + statusText + QStringLiteral("] ") + method +
                  u' ' + request.path + QStringLiteral(" (Request-ID: ") + requestId + u')');
    // Other failures leave only the log line above; server errors are also recorded as errors.
    if (failure_rules::isServerError(status)) {
        const QString reason = QStringLiteral("Backend API Failure [") + statusText +
                               QStringLiteral("] on ") + request.path +
                               QStringLiteral(" (ReqID: ") + requestId + u')';
        const QStringList information{
            QStringLiteral("Method: ") + method,
            QStringLiteral("Path: ") + request.path,
            QStringLiteral("StatusCode: ") + statusText,
            QStringLiteral("RequestID: ") + requestId,
            QStringLiteral("ErrorKind: ") + transportErrorKindName(error.kind()),
        };
        // The information lines go under the error text, as the crash service writes them.
        QString errorBlock = error.describe();
        // Each entry becomes its own line, such as "info: StatusCode: 503".
        for (const QString& line : information) errorBlock += QStringLiteral("\ninfo: ") + line;
        reporter->recordError(errorBlock, error.stackTrace(), reason, false);  // not awaited
    }
    co_return StepOutcome::next();
}

}  // namespace pazuno
