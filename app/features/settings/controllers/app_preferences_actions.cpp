/*
 * Builds support links from settings and hands them to the desktop, and shares the diagnostic log
 * files. Both support actions go through one coroutine that asks for a handler, launches the link
 * and falls back to a toast with the number. Log sharing collects the files first, then tries the
 * share client, then opens the log folder. Each wait may outlast the page, so the StillShown
 * callback is asked again afterwards, before a toast.
 */
#include "features/settings/controllers/app_preferences_actions.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

#include "core/config/settings.h"
#include "core/plugins/share_client.h"
#include "core/plugins/url_launcher.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/ui_utils.h"

namespace pazuno::app_preferences {

QString supportNumber() { return settings::value(settings::supportPhone); }

// Drops each "+" from the number: a setting of "+15550100" ends the link as "15550100", while the
// tel: link of callSupport keeps the sign.
QString chatLink() {
    QString number = supportNumber();
    number.remove(u'+');
    return settings::value(settings::supportChatBase) + number;
}

CrashlyticsService* fileLogService() {
    auto* service = registry().maybeFind<CrashlyticsService>();
    return service && service->writer() ? service : nullptr;
}

namespace {

// Opens the link when the desktop has a handler for it; otherwise tells the user, while
// the page is still shown.
QCoro::Task<> openOrTell(QUrl link, QString otherwise, StillShown shown) {
    UrlLauncher launcher;
    QCoro::Task<bool> asking = launcher.canLaunch(link);
    if (co_await asking) {
        QCoro::Task<UrlLaunchResult> opening = launcher.launch(link);
        const UrlLaunchResult opened = co_await opening;
        if (opened.ok()) co_return;
    }
    // Reached when no handler exists and also when the launch itself failed. An empty callback
    // counts as shown; calling it untested would throw std::bad_function_call.
    if (shown && !shown()) co_return;
    showToast(otherwise);
}

}  // namespace

QCoro::Task<> callSupport(bool wide, StillShown shown) {
    return openOrTell(QUrl(QStringLiteral("tel:") + supportNumber()),
                      QStringLiteral("Could not open the phone app. Call ") + supportNumber() +
                          (wide ? QStringLiteral(" from your phone.")
                                : QStringLiteral(" from another phone.")),
                      std::move(shown));
}

QCoro::Task<> chatWithSupport(StillShown shown) {
    return openOrTell(QUrl(chatLink()),
                      QStringLiteral("Could not open WhatsApp. Call ") + supportNumber() +
                          QStringLiteral(" instead."),
                      std::move(shown));
}

QCoro::Task<> shareDiagnostics(StillShown shown) {
    CrashlyticsService* service = fileLogService();
    if (!service) co_return;
    QCoro::Task<QStringList> snapshot = service->diagnosticLogSnapshot();
    const QStringList files = co_await snapshot;
    // Stops the sharing as well as the toast once the page has gone.
    if (shown && !shown()) co_return;
    if (files.isEmpty()) {
        showToast(QStringLiteral("No diagnostics log yet. Nothing has gone wrong."));
        co_return;
    }
    QList<SharedFile> shared;
    for (const QString& path : files) shared << SharedFile{path, QStringLiteral("text/plain")};
    const QString text = QStringLiteral("Pazuno diagnostics log");
    ShareClient client;
    QCoro::Task<ShareResult> sharing = client.shareFiles(shared, text, text);
    const ShareResult result = co_await sharing;
    if (result.ok) co_return;
    qInfo().noquote() << QStringLiteral("Share diagnostics failed, opening the log folder: ") +
                             result.message;
    // Looked up afresh, because the service or its writer may have gone during the waits above;
    // the earlier pointer is not used again.
    CrashlyticsService* again = fileLogService();
    if (!again) co_return;
    QCoro::Task<std::optional<QString>> folder = again->diagnosticLogDirectory();
    const std::optional<QString> directory = co_await folder;
    if (!directory) co_return;
    // The folder is opened as a directory link by the desktop's default handler.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(*directory)))
        qInfo().noquote() << QStringLiteral("Could not open the log folder ") + *directory +
                                 QStringLiteral(": no application opens folders");
}

}  // namespace pazuno::app_preferences
