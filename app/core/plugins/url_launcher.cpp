/*
 * Asks a channel to open a link, or whether it could, and reduces the reply to an error kind or a
 * yes or no. Both methods send the same argument map, built by argumentsFor. launch keeps the
 * reason for a failure, while canLaunch folds failures into false.
 */
#include "core/plugins/url_launcher.h"

#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

namespace {
UrlLaunchError errorFromCode(const QString& code) {
    if (code == QLatin1String("invalid-url") || code == QLatin1String("invalid-arguments"))
        return UrlLaunchError::invalidUrl;
    if (code == QLatin1String("unsupported-scheme")) return UrlLaunchError::unsupportedScheme;
    if (code == QLatin1String("launch-failed")) return UrlLaunchError::launchFailed;
    // A code not listed above also counts as unavailable, so a new plug-in code needs a line here
    // to be told apart.
    return UrlLaunchError::unavailable;
}

QVariantMap argumentsFor(const QUrl& url) {
    // The fully encoded form is plain ASCII: a space in the path travels as %20.
    return {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
}
}  // namespace

UrlLauncher::UrlLauncher(engine::ChannelMessenger* messenger) : m_messenger(messenger) {}

QCoro::Task<UrlLaunchResult> UrlLauncher::launch(const QUrl& url) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::urlLauncher), m_messenger);
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("launch"), argumentsFor(url));
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            // A successful reply may still say false, which means the call worked but the link was
            // not opened; that is reported as launchFailed.
            if (reply.value.toBool()) co_return UrlLaunchResult{};
            co_return UrlLaunchResult{UrlLaunchError::launchFailed,
                                      QStringLiteral("The link was not opened.")};
        case ChannelReply::Kind::error:
            co_return UrlLaunchResult{errorFromCode(reply.error.code), reply.error.message};
        case ChannelReply::Kind::notImplemented:
            break;
    }
    co_return UrlLaunchResult{UrlLaunchError::unavailable,
                              QStringLiteral("Links cannot be opened here.")};
}

QCoro::Task<bool> UrlLauncher::canLaunch(const QUrl& url) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::urlLauncher), m_messenger);
    const ChannelReply reply =
        co_await channel.invoke(QStringLiteral("canLaunch"), argumentsFor(url));
    // A failed reply and an answer of false look the same to the caller.
    co_return reply.ok() && reply.value.toBool();
}

}  // namespace pazuno
