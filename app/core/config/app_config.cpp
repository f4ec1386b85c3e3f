#include "core/config/app_config.h"

#include "core/config/settings.h"

namespace pazuno {

AppConfig AppConfig::fromEnvironment(Environment environment) {
    AppConfig config;
    config.environment = environment;
    config.baseUrl = environment == Environment::prod
                         ? settings::value(settings::apiBaseUrl)
                         : settings::value(settings::stagingApiBaseUrl);
    return config;
}

QString selectedUrl() { return settings::value(settings::apiBaseUrl); }

}  // namespace pazuno
