/*
 * Keeps a table of named app options and serves it on the firebase core channel: "initializeApp"
 * checks and stores a set of options, "apps" lists the stored names. The table belongs to the
 * registrar's context, and a process-wide guarded pointer leads defaultAppOptions() to it. That
 * function therefore gives nothing before registration, before the default app is initialised and
 * after the store is gone.
 */
#include <QMap>
#include <QPointer>
#include <QVariantMap>

#include "pazuno/plugins/firebase_core.h"

namespace pazuno::plugins::firebase_core {

namespace {

const QString kInvalidArguments = QStringLiteral("invalid-arguments");

// The initialised apps by name. Parented to the registrar's context, so it goes when
// the engine stops; the plug-ins built on it find it through this pointer.
class AppStore final : public QObject {
public:
    using QObject::QObject;
    QMap<QString, AppOptions> apps;
};

// A later registerWith() points this at its own store, so defaultAppOptions() follows the latest
// registration, while each handler keeps a guard on the store it was made with.
QPointer<AppStore>& currentStore() {
    static QPointer<AppStore> store;
    return store;
}

// Reads one option: a text, or absent (empty). Anything else is refused.
bool readOption(const QVariantMap& options, const char* key, QString& out) {
    const QVariant value = options.value(QString::fromLatin1(key));
    // out keeps its value here: an absent app name stays at the default name, and an absent option
    // stays as AppOptions initialised it.
    if (!value.isValid() || value.isNull()) return true;
    if (value.metaType() != QMetaType::fromType<QString>()) return false;
    // Trimming makes a text of spaces empty, so it fails the checks for a name and for required
    // options.
    out = value.toString().trimmed();
    return true;
}

}  // namespace

std::optional<AppOptions> defaultAppOptions() {
    const QPointer<AppStore>& store = currentStore();
    if (!store) return std::nullopt;
    const auto it = store->apps.constFind(QString::fromLatin1(defaultAppName));
    if (it == store->apps.constEnd()) return std::nullopt;
    return *it;
}

void registerWith(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    auto* store = new AppStore(registrar->context());
    currentStore() = store;
    QPointer<AppStore> guard(store);
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::firebaseCore),
        [guard](const engine::MethodCall& call, engine::MethodResponder responder) {
            if (!guard) return;  // the engine is stopping; the responder answers "not implemented"
            if (call.method == QLatin1String("apps")) {
                // QMap keeps its keys sorted, so the names come in key order, not in the order of
                // initialisation.
                responder.success(QStringList(guard->apps.keys()));
                return;
            }
            if (call.method != QLatin1String("initializeApp")) {
                responder.notImplemented();
                return;
            }
            const QVariantMap arguments = call.arguments.toMap();
            QString name = QString::fromLatin1(defaultAppName);
            if (!readOption(arguments, "name", name) || name.isEmpty()) {
                responder.error(kInvalidArguments, QStringLiteral("The app name must be a text."));
                return;
            }
            const QVariant rawOptions = arguments.value(QStringLiteral("options"));
            // Missing options give an invalid QVariant, whose type is not a map either, so absent
            // and wrongly typed options are refused together.
            if (rawOptions.metaType() != QMetaType::fromType<QVariantMap>()) {
                responder.error(kInvalidArguments, QStringLiteral("The app options are required."));
                return;
            }
            const QVariantMap options = rawOptions.toMap();
            AppOptions app;
            // Reading stops at the first option that is not a text. The values go into a local
            // object, so a refused call leaves the store unchanged.
            const bool texts = readOption(options, "apiKey", app.apiKey) &&
                               readOption(options, "appId", app.appId) &&
                               readOption(options, "messagingSenderId", app.messagingSenderId) &&
                               readOption(options, "projectId", app.projectId) &&
                               readOption(options, "authDomain", app.authDomain) &&
                               readOption(options, "storageBucket", app.storageBucket) &&
                               readOption(options, "measurementId", app.measurementId);
            if (!texts) {
                responder.error(kInvalidArguments, QStringLiteral("Every app option is a text."));
                return;
            }
            if (app.apiKey.isEmpty() || app.appId.isEmpty() || app.projectId.isEmpty()) {
                responder.error(kInvalidArguments,
                                QStringLiteral("The API key, app id and project id are required."));
                return;
            }
            const auto existing = guard->apps.constFind(name);
            // Initialising an app again with equal options succeeds, so a caller may repeat the
            // call. Only differing options are refused, and the stored ones then stay.
            if (existing != guard->apps.constEnd() && !(*existing == app)) {
                responder.error(QStringLiteral("duplicate-app"),
                                QStringLiteral("An app of this name exists with other options."));
                return;
            }
            guard->apps.insert(name, app);
            responder.success(QVariantMap{{QStringLiteral("name"), name}});
        });
}

}  // namespace pazuno::plugins::firebase_core

extern "C" void pazuno_firebase_core_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::firebase_core::registerWith(registrar);
}
