#pragma once
// Plug-in: sharing files.
//
// Channel "pazuno/share":
//   "shareFiles" {files: [{path, mimeType}], text, subject} -> true once the desktop has
//   the files.
// A Linux desktop has no share sheet. The files are put on the clipboard as files (so
// they can be pasted into a mail, a chat or a folder) and the folder holding them is
// opened in the file manager, from where they can be dragged or sent. The text and
// subject go with the clipboard copy as its plain text. Only existing regular files are
// shared. Errors: "invalid-arguments", "not-found" (a file does not exist),
// "unavailable" (neither the clipboard nor a file manager took the files).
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

// Hands the files to the desktop; false when nothing took them.
using Sharer = std::function<bool(const ShareRequest& request)>;

// The desktop's way: the clipboard and the file manager.
bool shareOnDesktop(const ShareRequest& request);

// Registers the channel handler; tests inject a sharer so nothing is opened.
void registerWith(engine::PluginRegistrar* registrar, Sharer sharer = {});

}  // namespace pazuno::plugins::share
