#pragma once
// Plug-in: opening links in the external application.
//
// Channel "pazuno/url_launcher":
//   "launch"    {url: text} -> true once the desktop accepted the link;
//   "canLaunch" {url: text} -> whether "launch" would hand the link to the desktop.
// Only http, https, mailto and tel links are opened: anything else (file, javascript,
// custom handlers) could run or expose local things and is refused with
// "unsupported-scheme". Other errors: "invalid-arguments", "invalid-url", "launch-failed".
#include <QUrl>
#include <functional>

#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_url_launcher_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::url_launcher {

// Opens a link with the desktop; false when nothing took it.
using Opener = std::function<bool(const QUrl& url)>;

// Registers the channel handler with opener (tests inject one so nothing is launched);
// without one, links go to QDesktopServices::openUrl.
void registerWith(engine::PluginRegistrar* registrar, Opener opener = {});

// The link as it would be opened, or an error code ("invalid-url", "unsupported-scheme").
struct Checked {
    QUrl url;
    QString errorCode;
    QString errorMessage;
};
Checked check(const QString& text);

}  // namespace pazuno::plugins::url_launcher
