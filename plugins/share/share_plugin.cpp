/*
 * Answers "shareFiles" calls by checking the listed files and handing them to a sharer, by default
 * shareOnDesktop. The handler turns loosely typed arguments into a ShareRequest, refuses the whole
 * call at the first file it cannot accept, and maps the ShareOutcome to a reply. The file checks
 * sit in the handler, so an injected sharer gets paths that passed the same tests.
 */
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "pazuno/plugins/share.h"

namespace pazuno::plugins::share {

ShareOutcome shareOnDesktop(const ShareRequest& request) {
    if (request.paths.isEmpty()) return ShareOutcome::failed;
    // The folder opened in the file manager is where the user takes the files from: a
    // desktop that cannot open it (no launcher, no file manager) has nothing to share with.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(request.paths.first()).absolutePath());
    // This must run before the clipboard is touched, or a noTarget result would already have
    // replaced what the user had copied. Only the first file's folder is opened; files from other
    // folders are offered through the clipboard alone.
    if (!QDesktopServices::openUrl(folder)) return ShareOutcome::noTarget;
    if (auto* clipboard = QGuiApplication::clipboard()) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        QByteArray copied = "copy";
        for (const QString& path : request.paths) {
            const QUrl url = QUrl::fromLocalFile(path);
            urls << url;
            copied += '\n' + url.toEncoded();
        }
        data->setUrls(urls);
        // File managers (GNOME, KDE) paste these as copies of the files.
        data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
        QString text = request.text;
        // Subject "Invoice" and text "March" become "Invoice: March".
        if (!request.subject.isEmpty()) text = request.subject + QStringLiteral(": ") + text;
        data->setText(text);
        // The clipboard takes ownership of data, so it must not be deleted here.
        clipboard->setMimeData(data);
    }
    return ShareOutcome::shared;
}

void registerWith(engine::PluginRegistrar* registrar, Sharer sharer) {
    if (!registrar) return;
    if (!sharer) sharer = shareOnDesktop;
    // QPointer turns null when the context object is destroyed, which lets a later call stop
    // before it does any work.
    QPointer<QObject> context = registrar->context();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::share),
        [sharer = std::move(sharer), context](const engine::MethodCall& call,
                                              engine::MethodResponder responder) {
            if (!context) return;
            if (call.method != QLatin1String("shareFiles")) {
                responder.notImplemented();
                return;
            }
            const QVariantMap arguments = call.arguments.toMap();
            const QVariantList files = arguments.value(QStringLiteral("files")).toList();
            // A missing key or a value that is not a list also converts to an empty list and ends
            // here.
            if (files.isEmpty()) {
                responder.error(QStringLiteral("invalid-arguments"),
                                QStringLiteral("No file to share."));
                return;
            }
            ShareRequest request;
            request.text = arguments.value(QStringLiteral("text")).toString();
            request.subject = arguments.value(QStringLiteral("subject")).toString();
            for (const QVariant& entry : files) {
                const QVariantMap file = entry.toMap();
                const QFileInfo info(file.value(QStringLiteral("path")).toString());
                // isFile follows symbolic links, so links need their own test. A relative path
                // would depend on the current directory of the process. An entry that is not a map
                // yields an empty path and is refused here too.
                if (!info.isAbsolute() || info.isSymLink() || !info.isFile()) {
                    responder.error(QStringLiteral("not-found"),
                                    QStringLiteral("A file to share does not exist."));
                    return;
                }
                request.paths << info.absoluteFilePath();
                request.mimeTypes << file.value(QStringLiteral("mimeType")).toString();
            }
            switch (sharer(request)) {
                case ShareOutcome::shared:
                    responder.success(true);
                    return;
                case ShareOutcome::noTarget:
                    responder.error(QStringLiteral("no-target"),
                                    QStringLiteral("No program on this desktop opens the "
                                                   "folder of the files to share."));
                    return;
                case ShareOutcome::failed:
                    break;
            }
            responder.error(QStringLiteral("unavailable"),
                            QStringLiteral("The desktop did not take the files."));
        });
}

}  // namespace pazuno::plugins::share

extern "C" void pazuno_share_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::share::registerWith(registrar);
}
