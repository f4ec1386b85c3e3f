#pragma once
// Plug-in: sharing files.
//
// Channel "pazuno/share":
//   "shareFiles" {files: [{path, mimeType}], text, subject} -> true once the desktop has
//   the files.
// A Linux desktop has no share sheet. The folder holding the files is opened in the file
// manager, from where they can be dragged or sent, and the files are put on the clipboard
// as files (so they can be pasted into a mail, a chat or a folder), with the text and
// subject as its plain text. A desktop where no program opens the folder has nothing to
// share with: that is told apart ("no-target"), the clipboard is left as it was, and the
// caller chooses what to do instead. Only existing regular files are shared.
// Errors: "invalid-arguments", "not-found" (a file does not exist), "no-target" (nothing on
// this desktop takes shared files), "unavailable" (the desktop did not take them).
#include <QList>
#include <QString>
#include <functional>

#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_share_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::share {

struct ShareRequest {
    QStringList paths;  // absolute, existing regular files
    QStringList mimeTypes;
    QString text;
    QString subject;
};

enum class ShareOutcome {
    shared,    // the desktop has the files
    noTarget,  // nothing on this desktop takes shared files
    failed,    // the desktop did not take them
};

// Hands the files to the desktop.
using Sharer = std::function<ShareOutcome(const ShareRequest& request)>;

// The desktop's way: the file manager and the clipboard.
ShareOutcome shareOnDesktop(const ShareRequest& request);

// Registers the channel handler; tests inject a sharer so nothing is opened.
void registerWith(engine::PluginRegistrar* registrar, Sharer sharer = {});

}  // namespace pazuno::plugins::share
