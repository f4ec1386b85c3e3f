#pragma once
// Plug-in: file selection dialogs.
//
// Channel "pazuno/file_selector":
//   "openImage" {title: text, optional} -> {path: text} once the user chose a file,
//                                          {cancelled: true} when the dialog was closed
//                                          without a choice.
// The dialog is the desktop's own file chooser (the XDG desktop portal), filtered to
// the image types the application accepts (JPEG, PNG, WebP, GIF). Only one dialog is
// open at a time. Errors: "already-open" (a dialog is still showing),
// "invalid-arguments", "unavailable" (no desktop file chooser answers), "failed" (the
// chooser failed or answered something that is not a local file).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "pazuno/engine/plugin_registrar.h"

class QDBusConnection;

extern "C" void pazuno_file_selector_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::file_selector {

struct ImageRequest {
    QString title;
};

// What a chooser answers: exactly one of a path, a cancellation or a failure.
struct Selection {
    enum class Kind { chosen, cancelled, unavailable, failed };
    Kind kind = Kind::failed;
    QString path;     // chosen: the local file's path
    QString message;  // unavailable, failed: why, for the log
};

using Done = std::function<void(const Selection&)>;
// Shows a dialog and calls done exactly once, later, from the event loop.
using Chooser = std::function<void(const ImageRequest&, Done)>;

// Registers the channel handler with chooser (tests inject one); without one, the desktop
// portal on the session bus.
void registerWith(engine::PluginRegistrar* registrar, Chooser chooser = {});

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser.OpenFile) on bus.
// Its requests are children of context and end with it.
Chooser portalChooser(const QDBusConnection& bus, QObject* context);

// The MIME types the dialog offers.
QStringList imageMimeTypes();

}  // namespace pazuno::plugins::file_selector
