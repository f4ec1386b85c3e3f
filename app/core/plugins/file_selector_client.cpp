#include "core/plugins/file_selector_client.h"

#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

FileSelectorClient::FileSelectorClient(engine::ChannelMessenger* messenger)
    : m_messenger(messenger) {}

QCoro::Task<ImageSelection> FileSelectorClient::openImage(QString title) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::fileSelector), m_messenger);
    QVariantMap arguments;
    if (!title.isEmpty()) arguments.insert(QStringLiteral("title"), title);
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("openImage"), arguments);
    using Outcome = ImageSelection::Outcome;
    switch (reply.kind) {
        case ChannelReply::Kind::success: {
            const QVariantMap value = reply.value.toMap();
            if (value.value(QStringLiteral("cancelled")).toBool())
                co_return ImageSelection{Outcome::cancelled, {}, {}};
            const QVariant path = value.value(QStringLiteral("path"));
            if (path.metaType() == QMetaType::fromType<QString>() && !path.toString().isEmpty())
                co_return ImageSelection{Outcome::chosen, path.toString(), {}};
            co_return ImageSelection{
                Outcome::failed, {}, QStringLiteral("the file dialog answered without a path")};
        }
        case ChannelReply::Kind::error: {
            const QString& code = reply.error.code;
            const Outcome outcome = code == QLatin1String("already-open")  ? Outcome::busy
                                    : code == QLatin1String("unavailable") ? Outcome::unavailable
                                                                           : Outcome::failed;
            co_return ImageSelection{outcome, {}, reply.error.message};
        }
        case ChannelReply::Kind::notImplemented:
            break;
    }
    co_return ImageSelection{
        Outcome::unavailable, {}, QStringLiteral("no file dialog is available")};
}

}  // namespace pazuno
