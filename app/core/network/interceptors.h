#pragma once
// The small interceptors of the REST pipeline: request id, UI language,
// idempotency key, bearer token and the breadcrumbs of the error log. The
// reachability and refresh interceptors have files of their own.

#include <functional>
#include <optional>

#include "core/network/http_client.h"

namespace pazuno {

// A new "X-Request-ID" on every pass, so a retried request gets its own.
class RequestIdInterceptor final : public Interceptor {
public:
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;
    static QString generateUUID() { return generateUuidV4(); }
};

// "Accept-Language" from the language source.
class AcceptLanguageInterceptor final : public Interceptor {
public:
    using LanguageSource = std::function<QString()>;
    explicit AcceptLanguageInterceptor(LanguageSource source) : m_source(std::move(source)) {}
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;

    // The UI language: the registered locale service's code, else "en".
    static QString appLanguage();

private:
    LanguageSource m_source;
};

// "X-Idempotency-Key" on POST and PUT when the caller set none; a retried request keeps
// the key it already carries.
class IdempotencyInterceptor final : public Interceptor {
public:
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;
};

// The bearer token, only for requests to the API origin, unless the caller pinned its own
// "Authorization".
class AuthInterceptor final : public Interceptor {
public:
    using TokenSource = std::function<std::optional<QString>()>;
    explicit AuthInterceptor(TokenSource source) : m_source(std::move(source)) {}
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;

    // The secure store's "token".
    static std::optional<QString> storedToken();
    // The request's base URL, else the registered configuration's, else the production one.
    static QString apiBaseUrl(const ApiRequest& request);
    // Same scheme, host (ignoring case) and port (absent = the scheme's default) as the API,
    // or a relative URL.
    static bool targetsApiOrigin(const ApiRequest& request);

private:
    TokenSource m_source;
};

// Breadcrumbs of every call and a non-fatal record of every server error (5xx). Method,
// path, status and request id only: never a body or a header value.
class CrashlyticsNetworkInterceptor final : public Interceptor {
public:
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;
    QCoro::Task<StepOutcome> onResponse(ApiResponse& response) override;
    QCoro::Task<StepOutcome> onError(TransportError& error) override;
};

}  // namespace pazuno
