#include "core/config/app_config.h"

#include "core/config/settings.h"

namespace pazuno {

namespace {

// A setting holding a positive whole number no larger than `most`; anything else (empty,
// zero, negative, a fraction, words, too large) gives the compiled default, so a typo never
// turns a limit off.
qint64 positiveSetting(const char* name, qint64 most) {
    bool ok = false;
    const qint64 value = settings::value(name).trimmed().toLongLong(&ok);
    if (ok && value > 0 && value <= most) return value;
    return settings::defaultValue(name).toLongLong();
}

}  // namespace

AppConfig AppConfig::fromEnvironment(Environment environment) {
    AppConfig config;
    config.environment = environment;
    config.baseUrl = environment == Environment::prod
                         ? settings::value(settings::apiBaseUrl)
                         : settings::value(settings::stagingApiBaseUrl);
    config.maxResponseBytes = positiveSetting(settings::maxResponseMib, 1024 * 1024) * 1024 * 1024;
    config.requestDeadline =
        std::chrono::seconds(positiveSetting(settings::requestDeadlineSeconds, 7 * 24 * 3600));
    return config;
}

QString selectedUrl() { return settings::value(settings::apiBaseUrl); }

}  // namespace pazuno
