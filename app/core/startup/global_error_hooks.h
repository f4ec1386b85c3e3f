#pragma once
// The process-wide error hooks that start-up installs before any service
// exists. Errors they catch go to the crash service (CrashlyticsService), or,
// before it is registered, to its early-error queue.
//
// The UI hook is a Qt message handler: the QML engine reports a failure while
// creating, binding or running a document (a TypeError in a binding, an error
// thrown from a handler, ...) as a warning located in that document. Such a
// warning is first printed as before (the previous handler is kept), then
// handed to CrashlyticsService::reportUncaughtUiError from the event loop of
// the UI thread. Everything else, the
// QML console API ("qml" category) and our own console lines included, only
// goes to the previous handler.

#include <QString>
#include <QtGlobal>

namespace pazuno::startup {

// Installs the hooks once per process; later calls do nothing.
void installGlobalErrorHooks();

// Whether a message is a QML engine's report of a failure in a document: a
// warning or worse, of the default category, located in a QML or JavaScript
// document (a URL with a scheme, or a .qml/.js/.mjs file).
[[nodiscard]] bool isQmlDocumentError(QtMsgType type, const char* category, const char* file);

}  // namespace pazuno::startup
