/*
 * Asks the device-authentication channel whether a check is possible and runs it. The two yes/no
 * queries share askFlag(), which reduces every reply to a bool, while authenticate() keeps the
 * error so that callers can tell a refusal from a check that could not run.
 */
#include "core/plugins/local_auth_client.h"

#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

namespace {
// Yes requires a successful reply that holds a real bool. An error, a missing plug-in or a value
// of another type, such as the text "true", all give false.
QCoro::Task<bool> askFlag(engine::ChannelMessenger* messenger, QString method) {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::localAuth), messenger);
    const ChannelReply reply = co_await channel.invoke(std::move(method));
    co_return reply.ok() && reply.value.metaType() == QMetaType::fromType<bool>() &&
        reply.value.toBool();
}
}  // namespace

LocalAuthClient::LocalAuthClient(engine::ChannelMessenger* messenger) : m_messenger(messenger) {}

QCoro::Task<bool> LocalAuthClient::isDeviceSupported() const {
    return askFlag(m_messenger, QStringLiteral("isSupported"));
}

QCoro::Task<bool> LocalAuthClient::canCheck() const {
    return askFlag(m_messenger, QStringLiteral("canCheck"));
}

QCoro::Task<LocalAuthResult> LocalAuthClient::authenticate(QString reason,
                                                           LocalAuthOptions options) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::localAuth), m_messenger);
    const QVariantMap arguments{
        {QStringLiteral("reason"), reason},
        {QStringLiteral("options"),
         QVariantMap{{QStringLiteral("useErrorDialogs"), options.useErrorDialogs},
                     {QStringLiteral("stickyAuth"), options.stickyAuth},
                     {QStringLiteral("sensitiveTransaction"), options.sensitiveTransaction},
                     {QStringLiteral("biometricOnly"), options.biometricOnly}}}};
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("authenticate"), arguments);
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            // A negative answer leaves error empty: the platform did answer, and the user was not
            // authenticated.
            co_return LocalAuthResult{reply.value.toBool(), std::nullopt};
        case ChannelReply::Kind::error:
            co_return LocalAuthResult{false, reply.error};
        case ChannelReply::Kind::notImplemented:
            break;
    }
    // Without a plug-in the result carries an error made here, with the code of the constant
    // unavailable, so callers can handle it like a platform error.
    co_return LocalAuthResult{
        false, engine::ChannelError{QString::fromLatin1(unavailable),
                                    QStringLiteral("No device-authentication plug-in answered."),
                                    {}}};
}

}  // namespace pazuno
