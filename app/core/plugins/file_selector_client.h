#pragma once
// Asks the desktop for one image file, through the file-selection plug-in's channel.

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "pazuno/engine/channels.h"

namespace pazuno {

struct ImageSelection {
    enum class Outcome {
        chosen,       // path holds the chosen local file
        cancelled,    // the user closed the dialog without a choice
        busy,         // a dialog is already open
        unavailable,  // no file dialog can be shown here
        failed,       // the dialog failed, or answered something unusable
    };
    Outcome outcome = Outcome::failed;
    QString path;
    QString message;  // why it failed, for the log; not shown as is
    [[nodiscard]] bool chosen() const { return outcome == Outcome::chosen; }
};

// A file type offered by the save dialog.
struct SaveFileType {
    QString label;      // "PDF"
    QString mimeType;   // "application/pdf"
    QString extension;  // "pdf"
};

struct SaveLocation {
    using Outcome = ImageSelection::Outcome;
    Outcome outcome = Outcome::failed;
    QString path;          // chosen: where to write (it may not exist yet)
    QString selectedType;  // the label of the type selected in the dialog, when known
    QString message;       // why it failed, for the log
    [[nodiscard]] bool chosen() const { return outcome == Outcome::chosen; }
};

class FileSelectorClient {
public:
    // messenger null: the application's default messenger.
    explicit FileSelectorClient(engine::ChannelMessenger* messenger = nullptr);

    // Opens the desktop's file dialog filtered to JPEG, PNG, WebP and GIF images.
    QCoro::Task<ImageSelection> openImage(QString title = {}) const;
    // Opens the desktop's save dialog suggesting suggestedName, offering types in order.
    QCoro::Task<SaveLocation> saveFile(QString suggestedName, QList<SaveFileType> types,
                                       QString title = {}) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
