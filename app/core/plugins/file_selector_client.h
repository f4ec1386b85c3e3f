#pragma once
// Asks the desktop for one image file, through the file-selection plug-in's channel.

#include <qcoro/qcorotask.h>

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

class FileSelectorClient {
public:
    // messenger null: the application's default messenger.
    explicit FileSelectorClient(engine::ChannelMessenger* messenger = nullptr);

    // Opens the desktop's file dialog filtered to JPEG, PNG, WebP and GIF images.
    QCoro::Task<ImageSelection> openImage(QString title = {}) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
