#include "core/config/environment.h"

namespace pazuno {

QString environmentName(Environment environment) {
    switch (environment) {
        case Environment::dev:
            return QStringLiteral("dev");
        case Environment::staging:
            return QStringLiteral("staging");
        case Environment::prod:
            return QStringLiteral("prod");
    }
    return QStringLiteral("prod");
}

QString environmentText(Environment environment) {
    return QStringLiteral("Environment.") + environmentName(environment);
}

}  // namespace pazuno
