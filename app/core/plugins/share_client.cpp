/*
 * Packs a list of files with a text and a subject into one channel call and translates the reply
 * into a ShareResult. The three kinds of reply map to success, an error with the plug-in's
 * message, and a missing plug-in, which is reported as having no target.
 */
#include "core/plugins/share_client.h"

#include <QVariantList>
#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

ShareClient::ShareClient(engine::ChannelMessenger* messenger) : m_messenger(messenger) {}

QCoro::Task<ShareResult> ShareClient::shareFiles(QList<SharedFile> files, QString text,
                                                 QString subject) const {
    // The channel is a local of the coroutine, so it lives until the reply has come.
    const PlatformChannel channel(QString::fromLatin1(engine::channel::share), m_messenger);
    QVariantList list;
    for (const SharedFile& file : files)
        list << QVariantMap{{QStringLiteral("path"), file.path},
                            {QStringLiteral("mimeType"), file.mimeType}};
    const QVariantMap arguments{{QStringLiteral("files"), list},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("subject"), subject}};
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("shareFiles"), arguments);
    ShareResult result;
    result.ok = reply.kind == ChannelReply::Kind::success;
    if (reply.kind == ChannelReply::Kind::error) {
        // Only this code sets noTarget; other errors leave it false and carry just their message.
        result.noTarget = reply.error.code == QLatin1String("no-target");
        result.message = reply.error.message;
    }
    if (reply.kind == ChannelReply::Kind::notImplemented) {
        result.noTarget = true;
        result.message = QStringLiteral("no sharing plug-in answers");
    }
    co_return result;
}

}  // namespace pazuno
