/*
 * Asks the file-selection channel for a file to open or a place to save, and folds each possible
 * reply into one outcome with a path or a log message. Both methods work alike: they build an
 * argument map, wait for the reply, then sort it by reply kind. Error codes and missing plug-ins
 * become outcomes, so callers need to look only at the returned struct.
 */
#include "core/plugins/file_selector_client.h"

#include <QVariantList>
#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

// The messenger is not owned. Each call builds a PlatformChannel that asks it for its lifetime, so
// a non-null messenger must still exist whenever a method is called.
FileSelectorClient::FileSelectorClient(engine::ChannelMessenger* messenger)
    : m_messenger(messenger) {}

QCoro::Task<ImageSelection> FileSelectorClient::openImage(QString title) const {
    // The channel lives in the coroutine frame, so it stays valid while the dialog is open and the
    // call is suspended.
    const PlatformChannel channel(QString::fromLatin1(engine::channel::fileSelector), m_messenger);
    QVariantMap arguments;
    if (!title.isEmpty()) arguments.insert(QStringLiteral("title"), title);
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("openImage"), arguments);
    using Outcome = ImageSelection::Outcome;
    switch (reply.kind) {
        case ChannelReply::Kind::success: {
            const QVariantMap value = reply.value.toMap();
            // Cancellation is tested before the path, since a cancelled dialog has no path to give
            // and would otherwise be reported as failed.
            if (value.value(QStringLiteral("cancelled")).toBool())
                co_return ImageSelection{Outcome::cancelled, {}, {}};
            const QVariant path = value.value(QStringLiteral("path"));
            // The stored type is checked first because toString() would also turn a number into
            // text, and that would pass for a path.
            if (path.metaType() == QMetaType::fromType<QString>() && !path.toString().isEmpty())
                co_return ImageSelection{Outcome::chosen, path.toString(), {}};
            co_return ImageSelection{
                Outcome::failed, {}, QStringLiteral("the file dialog answered without a path")};
        }
        case ChannelReply::Kind::error: {
            // Only two codes have an outcome of their own; any other code becomes failed, and its
            // message is kept for the log.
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

QCoro::Task<SaveLocation> FileSelectorClient::saveFile(QString suggestedName,
                                                       QList<SaveFileType> types,
                                                       QString title) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::fileSelector), m_messenger);
    QVariantList typeList;
    // A QVariantList keeps the order of types, which a map keyed by label would lose.
    for (const SaveFileType& type : types)
        typeList << QVariantMap{{QStringLiteral("label"), type.label},
                                {QStringLiteral("mimeType"), type.mimeType},
                                {QStringLiteral("extension"), type.extension}};
    QVariantMap arguments{{QStringLiteral("suggestedName"), suggestedName},
                          {QStringLiteral("types"), typeList}};
    // The title key is left out when empty, so the receiver can tell "no title given" from a
    // title.
    if (!title.isEmpty()) arguments.insert(QStringLiteral("title"), title);
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("saveFile"), arguments);
    using Outcome = SaveLocation::Outcome;
    // Starts out as failed, so the branches below set an outcome only where it differs.
    SaveLocation location;
    switch (reply.kind) {
        case ChannelReply::Kind::success: {
            const QVariantMap value = reply.value.toMap();
            const QVariant path = value.value(QStringLiteral("path"));
            if (value.value(QStringLiteral("cancelled")).toBool()) {
                location.outcome = Outcome::cancelled;
            } else if (path.metaType() == QMetaType::fromType<QString>()) {
                location.outcome = Outcome::chosen;
                location.path = path.toString();
                // A reply without this key gives an empty text, which callers must take as "type
                // not known".
                location.selectedType = value.value(QStringLiteral("selectedType")).toString();
            } else {
                // The outcome stays at its initial failed; only the reason is added.
                location.message = QStringLiteral("the save dialog answered without a path");
            }
            break;
        }
        case ChannelReply::Kind::error: {
            const QString& code = reply.error.code;
            location.outcome = code == QLatin1String("already-open")  ? Outcome::busy
                               : code == QLatin1String("unavailable") ? Outcome::unavailable
                                                                      : Outcome::failed;
            location.message = reply.error.message;
            break;
        }
        case ChannelReply::Kind::notImplemented:
            location.outcome = Outcome::unavailable;
            location.message = QStringLiteral("no save dialog is available");
            break;
    }
    co_return location;
}

}  // namespace pazuno
