/*
 * Answers "launch" and "canLaunch" calls, both of which put the link through check before anything
 * else is decided. check returns either a parsed URL or an error code, and an empty errorCode is
 * the sign of success. "canLaunch" reports just that result, while "launch" goes on to pass the
 * parsed URL, not the caller's text, to the opener.
 */
#include <QDesktopServices>
#include <QPointer>
#include <QVariantMap>

#include "pazuno/plugins/url_launcher.h"

namespace pazuno::plugins::url_launcher {

namespace {
const QString kInvalidArguments = QStringLiteral("invalid-arguments");
const QString kInvalidUrl = QStringLiteral("invalid-url");
const QString kUnsupportedScheme = QStringLiteral("unsupported-scheme");
const QString kLaunchFailed = QStringLiteral("launch-failed");

bool allowedScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}
}  // namespace

Checked check(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    // Text such as "example.com" parses as a relative URL without a scheme, so it is refused here
    // as invalid rather than as an unsupported scheme.
    if (trimmed.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return {{}, kInvalidUrl, QStringLiteral("The link is not valid.")};
    // QUrl keeps schemes lower-case, so "HTTPS" and "https" compare alike.
    if (!allowedScheme(url.scheme()))
        return {{}, kUnsupportedScheme, QStringLiteral("This kind of link cannot be opened.")};
    // Only the four allowed schemes get this far, so the prefix "http" matches exactly http and
    // https.
    const bool web = url.scheme().startsWith(QLatin1String("http"));
    if ((web && url.host().isEmpty()) || (!web && url.path().isEmpty()))
        return {{}, kInvalidUrl, QStringLiteral("The link is not valid.")};
    return {url, {}, {}};
}

void registerWith(engine::PluginRegistrar* registrar, Opener opener) {
    if (!registrar) return;
    if (!opener) opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    QPointer<QObject> context = registrar->context();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::urlLauncher),
        [opener = std::move(opener), context](const engine::MethodCall& call,
                                              engine::MethodResponder responder) {
            if (!context)
                return;  // the engine is shutting down; the responder answers "not implemented"
            const bool launch = call.method == QLatin1String("launch");
            if (!launch && call.method != QLatin1String("canLaunch")) {
                responder.notImplemented();
                return;
            }
            const QVariant url = call.arguments.toMap().value(QStringLiteral("url"));
            // The type is compared because toString would also turn a number into text. A missing
            // url fails here as well, so "canLaunch" answers with an error in that case, not with
            // false.
            if (url.metaType() != QMetaType::fromType<QString>()) {
                responder.error(kInvalidArguments, QStringLiteral("A link (url) is required."));
                return;
            }
            const Checked checked = check(url.toString());
            if (!launch) {
                // No program is looked up: true means that the link passed check, and a later
                // "launch" can still end in "launch-failed".
                responder.success(checked.errorCode.isEmpty());
                return;
            }
            if (!checked.errorCode.isEmpty()) {
                responder.error(checked.errorCode, checked.errorMessage);
                return;
            }
            if (!opener(checked.url)) {
                responder.error(kLaunchFailed,
                                QStringLiteral("No application could open the link."));
                return;
            }
            responder.success(true);
        });
}

}  // namespace pazuno::plugins::url_launcher

extern "C" void pazuno_url_launcher_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::url_launcher::registerWith(registrar);
}
