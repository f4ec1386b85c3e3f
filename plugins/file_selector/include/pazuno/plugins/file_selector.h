#pragma once
// Plug-in: file selection dialogs.
//
// Channel "pazuno/file_selector":
//   "openImage" {title: text, optional} -> {path: text} once the user chose a file,
//                                          {cancelled: true} when the dialog was closed
//                                          without a choice (cancelled, Escape, its
//                                          window closed).
// The dialog is the desktop's own file chooser (the XDG desktop portal), filtered to
// the image types the application accepts (JPEG, PNG, WebP, GIF).
//   "saveFile" {suggestedName: text, types: [{label, mimeType, extension}], title: text,
//               optional} -> {path: text, selectedType: label} once the user chose where
//               to save, {cancelled: true} when the dialog was closed without a choice.
// The save dialog is the portal's SaveFile with one filter per type; the file is not
// written by the plug-in. Only one dialog is open at a time. Errors: "already-open" (a dialog is
// still showing), "invalid-arguments", "unavailable" (no desktop file chooser answers), "failed"
// (the chooser failed or answered something that is not a local file).
#include <QList>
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
    QString path;          // chosen: the local file's path
    QString message;       // unavailable, failed: why, for the log
    QString selectedType;  // save dialog, chosen: the label of the selected type, when known
};

// A save dialog's request: the suggested name and the file types, in order.
struct SaveType {
    QString label;
    QString mimeType;
    QString extension;
};
struct SaveRequest {
    QString title;
    QString suggestedName;
    QList<SaveType> types;
};

using Done = std::function<void(const Selection&)>;
// Shows a dialog and calls done exactly once, later, from the event loop.
using Chooser = std::function<void(const ImageRequest&, Done)>;

using SaveChooser = std::function<void(const SaveRequest&, Done)>;

// Registers the channel handler with chooser and saver (tests inject them); without them,
// the desktop portal on the session bus.
void registerWith(engine::PluginRegistrar* registrar, Chooser chooser = {}, SaveChooser saver = {});

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser.OpenFile) on bus.
// Its requests are children of context and end with it.
Chooser portalChooser(const QDBusConnection& bus, QObject* context);
// The portal's save dialog (org.freedesktop.portal.FileChooser.SaveFile).
SaveChooser portalSaveChooser(const QDBusConnection& bus, QObject* context);

// The MIME types the dialog offers.
QStringList imageMimeTypes();

}  // namespace pazuno::plugins::file_selector
