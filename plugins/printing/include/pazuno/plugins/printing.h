#pragma once
// Plug-in: opening receipts for printing.
//
// Channel "pazuno/printing":
//   "openPdf" {path: text} -> true once the desktop's PDF viewer was started on the file.
// There is no direct printer access: the user prints from the viewer. The viewer is the
// desktop's default application for "application/pdf", found by the freedesktop rules
// (mimeapps.list in the configuration and data folders, then mimeinfo.cache) before
// anything is started, so a computer without a viewer is told apart from a viewer that
// failed to start. Only an existing regular ".pdf" file is opened.
// Errors: "invalid-arguments", "not-found" (no such PDF file), "no-viewer" (no
// application is registered for PDF files), "launch-failed" (the viewer did not start).
#include <QString>
#include <QStringList>
#include <functional>

#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_printing_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::printing {

// A desktop entry that can be started.
struct DesktopApp {
    QString id;        // "org.example.Viewer.desktop"
    QString filePath;  // where its .desktop file is
    QStringList exec;  // its command split into program and arguments, field codes kept
    [[nodiscard]] bool valid() const { return !exec.isEmpty(); }
};

// The default application for mimeType in the current XDG folders; invalid when none
// is registered, or when the registered entries are hidden or their program is missing.
DesktopApp defaultApplication(const QString& mimeType);

// The program and arguments that open file with app (%f, %F, %u, %U become the file;
// other field codes are dropped).
QStringList commandFor(const DesktopApp& app, const QString& file);

// Starts program with arguments, detached; false when it could not be started.
using Launcher = std::function<bool(const QStringList& command)>;

// Registers the channel handler; tests inject a launcher so nothing is started.
void registerWith(engine::PluginRegistrar* registrar, Launcher launcher = {});

}  // namespace pazuno::plugins::printing
