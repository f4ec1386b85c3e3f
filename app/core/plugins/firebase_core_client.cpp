/*
 * Passes the project's Firebase settings to the core plug-in and reports the result as plain
 * values. FirebaseOptions gathers the settings and turns them into the map that initializeApp()
 * sends, while apps() asks which apps exist already. Errors come back as text or as an empty list.
 */
#include "core/plugins/firebase_core_client.h"

#include "core/config/settings.h"
#include "core/plugins/platform_channel.h"

namespace pazuno {

// The values fill the struct by position, so their order must match the field order in the header;
// since all are strings, a swap would compile unnoticed.
FirebaseOptions FirebaseOptions::fromSettings() {
    return {settings::value(settings::firebaseApiKey),
            settings::value(settings::firebaseAppId),
            settings::value(settings::firebaseSenderId),
            settings::value(settings::firebaseProjectId),
            settings::value(settings::firebaseAuthDomain),
            settings::value(settings::firebaseStorageBucket),
            settings::value(settings::firebaseMeasurementId)};
}

QVariantMap FirebaseOptions::toMap() const {
    return {{QStringLiteral("apiKey"), apiKey},
            {QStringLiteral("appId"), appId},
            {QStringLiteral("messagingSenderId"), messagingSenderId},
            {QStringLiteral("projectId"), projectId},
            {QStringLiteral("authDomain"), authDomain},
            {QStringLiteral("storageBucket"), storageBucket},
            {QStringLiteral("measurementId"), measurementId}};
}

FirebaseCoreClient::FirebaseCoreClient(engine::ChannelMessenger* messenger)
    : m_messenger(messenger) {}

QCoro::Task<QStringList> FirebaseCoreClient::apps() const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::firebaseCore), m_messenger);
    auto invoked = channel.invoke(QStringLiteral("apps"));
    const ChannelReply reply = co_await invoked;
    if (!reply.ok()) co_return QStringList();
    co_return reply.value.toStringList();
}

// An empty optional means success, so a result that tests true is a failure. The options are
// copied into the argument map before the first wait, so the reference is not read after the
// coroutine suspends.
QCoro::Task<std::optional<QString>> FirebaseCoreClient::initializeApp(
    const FirebaseOptions& options) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::firebaseCore), m_messenger);
    const QVariantMap arguments{{QStringLiteral("options"), options.toMap()}};
    auto invoked = channel.invoke(QStringLiteral("initializeApp"), arguments);
    const ChannelReply reply = co_await invoked;
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            co_return std::nullopt;
        case ChannelReply::Kind::error:
            // Joins code and message into one text: code "a" with message "b" gives
            // "PlatformException(a, b)".
            co_return QStringLiteral("PlatformException(") + reply.error.code +
                QStringLiteral(", ") + reply.error.message + QLatin1Char(')');
        case ChannelReply::Kind::notImplemented:
            break;
    }
    // Reached only when no plug-in handled the call; the text names the channel so that the log
    // shows which one was missing.
    co_return QStringLiteral(
        "MissingPluginException(No implementation found for method "
        "initializeApp on channel pazuno/firebase_core)");
}

}  // namespace pazuno
