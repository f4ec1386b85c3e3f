#pragma once
// The build's environment configuration: which API the client talks to and how
// long it waits. Start-up builds one from the production environment and
// registers it for the whole run; the REST client, the token refresh and the
// reachability probe read it.

#include <QString>
#include <chrono>

#include "core/config/environment.h"

namespace pazuno {

struct AppConfig {
    static constexpr std::chrono::milliseconds defaultTimeout{30'000};

    Environment environment = Environment::prod;
    // Base URL of the REST API; its path ends in "/api/v2".
    QString baseUrl;
    std::chrono::milliseconds connectTimeout = defaultTimeout;
    std::chrono::milliseconds receiveTimeout = defaultTimeout;
    std::chrono::milliseconds sendTimeout = defaultTimeout;
    // The most bytes an answer's body may have, and the longest a whole request may take
    // (the settings PAZUNO_MAX_RESPONSE_MIB and PAZUNO_REQUEST_DEADLINE_SECONDS).
    qint64 maxResponseBytes = defaultMaxResponseBytes;
    std::chrono::milliseconds requestDeadline = defaultRequestDeadline;

    static constexpr qint64 defaultMaxResponseBytes = 32LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds defaultRequestDeadline{120'000};

    // Production reads the production API base URL setting; both other targets read the
    // staging one. Every configuration waits 30 seconds for each phase of a request; the
    // answer limit and the whole-request deadline come from their settings.
    static AppConfig fromEnvironment(Environment environment);
};

// The production API base URL (the setting). Used where no AppConfig is registered.
QString selectedUrl();

}  // namespace pazuno
