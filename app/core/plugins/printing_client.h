#pragma once
// Hands a PDF to the desktop's PDF viewer, through the printing plug-in's channel.
// There is no direct printer access: the user prints from the viewer.

#include <qcoro/qcorotask.h>

#include <QString>

#include "pazuno/engine/channels.h"

namespace pazuno {

struct PdfOpenResult {
    enum class Outcome {
        opened,    // a viewer took the file
        noViewer,  // no application is registered for PDF files (known before any launch)
        failed,    // the viewer could not be started, or the file was refused
    };
    Outcome outcome = Outcome::failed;
    QString message;  // why, for the log
};

class PrintingClient {
public:
    // messenger null: the application's default messenger.
    explicit PrintingClient(engine::ChannelMessenger* messenger = nullptr);

    QCoro::Task<PdfOpenResult> openPdf(QString path) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
