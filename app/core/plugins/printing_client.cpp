/*
 * Sends a file path to the printing channel and translates the reply into an outcome plus a log
 * message. A missing viewer and a missing plug-in both end as noViewer, so callers have one case
 * for "nothing here can show a PDF".
 */
#include "core/plugins/printing_client.h"

#include <QVariantMap>

#include "core/plugins/platform_channel.h"

namespace pazuno {

PrintingClient::PrintingClient(engine::ChannelMessenger* messenger) : m_messenger(messenger) {}

QCoro::Task<PdfOpenResult> PrintingClient::openPdf(QString path) const {
    const PlatformChannel channel(QString::fromLatin1(engine::channel::printing), m_messenger);
    QVariantMap arguments;
    arguments.insert(QStringLiteral("path"), path);
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("openPdf"), arguments);
    PdfOpenResult result;
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            // A successful reply only means that the plug-in answered; its value says whether the
            // viewer took the file. False, or no value at all, counts as failed.
            result.outcome = reply.value.toBool() ? PdfOpenResult::Outcome::opened
                                                  : PdfOpenResult::Outcome::failed;
            if (!reply.value.toBool())
                result.message = QStringLiteral("the viewer did not take the file");
            break;
        case ChannelReply::Kind::error:
            // Only "no-viewer" is singled out; any other code becomes failed with the plug-in's
            // own message.
            result.outcome = reply.error.code == QLatin1String("no-viewer")
                                 ? PdfOpenResult::Outcome::noViewer
                                 : PdfOpenResult::Outcome::failed;
            result.message = reply.error.message;
            break;
        case ChannelReply::Kind::notImplemented:
            result.outcome = PdfOpenResult::Outcome::noViewer;
            result.message = QStringLiteral("no printing plug-in answers");
            break;
    }
    co_return result;
}

}  // namespace pazuno
