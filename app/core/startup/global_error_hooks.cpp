#include "core/startup/global_error_hooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>
#include <atomic>
#include <cstring>

#include "core/services/diagnostics/crashlytics_service.h"

namespace pazuno::startup {

namespace {

std::atomic<QtMessageHandler> g_previous{nullptr};
std::atomic_bool g_installed{false};
// Reporting prints console lines of its own; they must not come back in here.
thread_local bool t_reporting = false;

void report(const QString& message, const QString& document, int line) {
    UiErrorDetails details;
    details.exception = ReportedError::fromText(message);
    details.stackTrace = line > 0 ? QStringLiteral("at %1:%2").arg(document).arg(line)
                                  : QStringLiteral("at ") + document;
    details.context = QStringLiteral("QML error in ") + document;
    details.frameworkText = message;
    t_reporting = true;
    CrashlyticsService::reportUncaughtUiError(details);
    t_reporting = false;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler previous = g_previous.load()) previous(type, context, message);
    if (t_reporting || !isQmlDocumentError(type, context.category, context.file)) return;
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // Reported from the event loop, on the UI thread that owns the crash service and the
    // registry: never inside the engine's evaluation that printed the warning, and never
    // from inside a message handler.
    QMetaObject::invokeMethod(
        app,
        [message, document = QString::fromUtf8(context.file), line = context.line] {
            report(message, document, line);
        },
        Qt::QueuedConnection);
}

}  // namespace

bool isQmlDocumentError(QtMsgType type, const char* category, const char* file) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    if (!category || std::strcmp(category, "default") != 0) return false;
    if (!file || !*file) return false;
    const QString document = QString::fromUtf8(file);
    for (const char* suffix : {".qml", ".js", ".mjs"})
        if (document.endsWith(QLatin1String(suffix))) return true;
    const QUrl url(document);
    return url.isValid() && url.scheme().size() > 1;  // not a drive letter
}

void installGlobalErrorHooks() {
    if (g_installed.exchange(true)) return;
    g_previous.store(qInstallMessageHandler(&handleMessage));
}

}  // namespace pazuno::startup
