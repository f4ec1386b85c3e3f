#pragma once
// Hands files to the desktop for sharing, through the sharing plug-in's channel.

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "pazuno/engine/channels.h"

namespace pazuno {

struct SharedFile {
    QString path;
    QString mimeType;
};

struct ShareResult {
    bool ok = false;
    // Nothing on this desktop takes shared files (no program opens their folder, or no
    // sharing plug-in answers): the caller may offer another way.
    bool noTarget = false;
    QString message;  // why it failed, for the log
};

class ShareClient {
public:
    // messenger null: the application's default messenger.
    explicit ShareClient(engine::ChannelMessenger* messenger = nullptr);

    // Returns once the desktop has taken the files (or failed to).
    QCoro::Task<ShareResult> shareFiles(QList<SharedFile> files, QString text,
                                        QString subject) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
