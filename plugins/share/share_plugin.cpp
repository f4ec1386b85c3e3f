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

bool shareOnDesktop(const ShareRequest& request) {
    bool taken = false;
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
        if (!request.subject.isEmpty()) text = request.subject + QStringLiteral(": ") + text;
        data->setText(text);
        clipboard->setMimeData(data);
        taken = true;
    }
    if (!request.paths.isEmpty()) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(request.paths.first()).absolutePath());
        taken = QDesktopServices::openUrl(folder) || taken;
    }
    return taken;
}

void registerWith(engine::PluginRegistrar* registrar, Sharer sharer) {
    if (!registrar) return;
    if (!sharer) sharer = shareOnDesktop;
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
                if (!info.isAbsolute() || info.isSymLink() || !info.isFile()) {
                    responder.error(QStringLiteral("not-found"),
                                    QStringLiteral("A file to share does not exist."));
                    return;
                }
                request.paths << info.absoluteFilePath();
                request.mimeTypes << file.value(QStringLiteral("mimeType")).toString();
            }
            if (!sharer(request)) {
                responder.error(
                    QStringLiteral("unavailable"),
                    QStringLiteral("Neither the clipboard nor a file manager took the files."));
                return;
            }
            responder.success(true);
        });
}

}  // namespace pazuno::plugins::share

extern "C" void pazuno_share_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::share::registerWith(registrar);
}
