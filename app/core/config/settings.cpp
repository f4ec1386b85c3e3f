#include "core/config/settings.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>
#include <stdexcept>
#include <string>

namespace pazuno::settings {

namespace {
const QHash<QString, QString>& defaults() {
    static const QHash<QString, QString> table = {
        {apiBaseUrl, QStringLiteral("https://api.pazuno.app/api/v2")},
        {stagingApiBaseUrl, QStringLiteral("https://staging-api.pazuno.app/api/v2")},
        {downloadHost, QStringLiteral("https://download.pazuno.app")},
        {updateCheckDelaySeconds, QStringLiteral("5")},
        {webAppBaseUrl, QStringLiteral("https://app.pazuno.app")},
        {websiteHost, QStringLiteral("pazuno.app")},
        {remoteConfigEndpoint, QStringLiteral("https://firebaseremoteconfig.googleapis.com")},
        {remoteConfigRealtimeEndpoint,
         QStringLiteral("https://firebaseremoteconfigrealtime.googleapis.com")},
        {firebaseApiKey, QStringLiteral("AIzaSyPazunoDesktopPlaceholderKey000000")},
        {firebaseAppId, QStringLiteral("1:000000000000:web:pazunodesktop")},
        {firebaseSenderId, QStringLiteral("000000000000")},
        {firebaseProjectId, QStringLiteral("pazuno-app")},
        {firebaseAuthDomain, QStringLiteral("pazuno-app.firebaseapp.com")},
        {firebaseStorageBucket, QStringLiteral("pazuno-app.appspot.com")},
        {firebaseMeasurementId, QStringLiteral("G-PAZUNO0000")},
        {supportPhone, QStringLiteral("+2348000000000")},
        {supportEmail, QStringLiteral("support@pazuno.app")},
        {supportChatBase, QStringLiteral("https://wa.me/")},
        {notificationAppId, QStringLiteral("Orlenta.Pazuno")},
        {notificationActivatorClsid, QStringLiteral("{6B1C0F5E-2F4A-4C52-9B7E-3D2A5C1E8F40}")},
        {videoWatchHost, QStringLiteral("https://www.youtube.com/watch?v=")},
        {videoImageHost, QStringLiteral("https://img.youtube.com/vi/")},
        {reduceMotion, QStringLiteral("0")},
        {maxResponseMib, QStringLiteral("32")},
        {requestDeadlineSeconds, QStringLiteral("120")},
        {uiStallLog, QStringLiteral("0")},
    };
    return table;
}
}  // namespace

QStringList names() {
    QStringList all = defaults().keys();
    all.sort();
    return all;
}

QString defaultValue(const char* name) {
    const auto it = defaults().constFind(QString::fromLatin1(name));
    if (it == defaults().constEnd()) {
        throw std::invalid_argument(std::string("unknown setting ") + name);
    }
    return *it;
}

QString environmentName(const char* name) {
    return QStringLiteral("PAZUNO_") + QString::fromLatin1(name);
}

QString value(const char* name) {
    const QString fallback = defaultValue(name);
    const QByteArray var = environmentName(name).toLatin1();
    if (qEnvironmentVariableIsSet(var.constData())) return qEnvironmentVariable(var.constData());
    return fallback;
}

}  // namespace pazuno::settings
