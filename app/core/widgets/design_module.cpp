/*
 * Registers the design system with the QML type system under one module uri and version: value
 * types, singletons, the path icon and the QML files of a resource folder. registerTypes runs the
 * steps once and keeps the component names; registerQmlFolder does the file scan and can serve
 * another module uri and folder at the same version. The singleton callbacks run later, when an
 * engine first needs the object, so the services they look up should be in the registry before
 * that moment.
 */
#include "core/widgets/design_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QUrl>

#include "core/services/lifecycle/service_registry.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/design_bridges.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/path_icon.h"
#include "core/widgets/pazuno_status.h"
#include "core/widgets/toast_center.h"

// The module's resources live in a static library: make sure they are linked in.
static void initDesignResources() { Q_INIT_RESOURCE(pazuno_design); }

namespace pazuno::DesignModule {

namespace {

constexpr int major = 1;
constexpr int minor = 0;

// Makes the types known to the meta-object system by name, which run-time lookups such as those
// for queued signal arguments rely on.
void registerValueTypes() {
    qRegisterMetaType<PazunoColors>();
    qRegisterMetaType<PazunoThemeExtension>();
    qRegisterMetaType<ColorScheme>();
    qRegisterMetaType<TextStyle>();
    qRegisterMetaType<TextTheme>();
    qRegisterMetaType<BorderSide>();
    qRegisterMetaType<AppBarTheme>();
    qRegisterMetaType<ButtonTheme>();
    qRegisterMetaType<InputTheme>();
    qRegisterMetaType<CardTheme>();
    qRegisterMetaType<ChipTheme>();
    qRegisterMetaType<SurfaceTheme>();
    qRegisterMetaType<ThemeData>();
    qRegisterMetaType<PazunoStatusBadge>();
}

// Fits bridges whose constructor takes just a parent. The engine becomes that parent, so each
// engine gets its own instance, deleted along with it. MoneyBridge is registered separately
// because its first parameter is the service.
template <class Bridge>
void registerBridge(const char* name) {
    qmlRegisterSingletonType<Bridge>(
        uri, major, minor, name,
        [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new Bridge(engine); });
}

void registerSingletons() {
    qmlRegisterSingletonType<ThemeController>(uri, major, minor, "Theme",
                                              [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                  return new ThemeController(nullptr, {}, engine);
                                              });
    qmlRegisterSingletonType<MoneyBridge>(uri, major, minor, "Money",
                                          [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                              return new MoneyBridge(nullptr, engine);
                                          });
    // The registered center, so C++ and QML toasts share one list; a page without one
    // (the storage-unavailable page) gets a private center.
    qmlRegisterSingletonType<ToastCenter>(
        uri, major, minor, "Toasts", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
            if (auto* center = registry().maybeFind<ToastCenter>()) {
                // An engine owns the objects its singleton callbacks return unless told otherwise,
                // and would delete the shared center when it is destroyed.
                QQmlEngine::setObjectOwnership(center, QQmlEngine::CppOwnership);
                return center;
            }
            return new ToastCenter(Clock::system(), engine);
        });
    // The registered center, so the dialogs C++ asks for reach the page's DialogHost.
    qmlRegisterSingletonType<DialogCenter>(
        uri, major, minor, "Dialogs", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
            if (auto* center = registry().maybeFind<DialogCenter>()) {
                // As with the toast center, the shared object must outlive the engine that asks
                // for it.
                QQmlEngine::setObjectOwnership(center, QQmlEngine::CppOwnership);
                return center;
            }
            // With none registered, the engine gets a center of its own, which lives as long as
            // the engine.
            return new DialogCenter(engine);
        });
    registerBridge<FormatBridge>("Format");
    registerBridge<NumericInputBridge>("NumericInput");
    registerBridge<RolesBridge>("Roles");
    registerBridge<StatusBridge>("Status");
    registerBridge<AuthValidatorBridge>("AuthValidator");
    const QString enumsOnly = QStringLiteral("tones and states only");
    // QML can read the enum values through this name, but an attempt to create an object of it
    // fails with the given message.
    qmlRegisterUncreatableMetaObject(PazunoStatusNs::staticMetaObject, uri, major, minor,
                                     "PazunoStatus", enumsOnly);
    qmlRegisterUncreatableMetaObject(PazunoSyncStateNs::staticMetaObject, uri, major, minor,
                                     "PazunoSyncState", enumsOnly);
}

void registerItems() { qmlRegisterType<PathIcon>(uri, major, minor, "KitPathIcon"); }

QStringList registerComponents() {
    return registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
}

}  // namespace

QStringList registerQmlFolder(const char* moduleUri, const QString& folderPath) {
    QStringList names;
    const QDir folder(folderPath);
    const auto entries = folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : entries) {
        const QString name = file.completeBaseName();
        // QML type names start with an upper-case letter, so Card.qml would be registered and
        // helpers.qml skipped.
        if (name.isEmpty() || !name.at(0).isUpper()) continue;
        QFile source(file.filePath());
        bool singleton = false;
        if (source.open(QIODevice::ReadOnly))
            singleton = source.readAll().contains("pragma Singleton");
        // The folder must be a resource path that starts with a colon: ":/kit/Card.qml" becomes
        // "qrc:/kit/Card.qml". A path on disk would not give a usable URL.
        const QUrl url(QStringLiteral("qrc") + file.filePath());
        const QByteArray typeName = name.toUtf8();
        if (singleton)
            qmlRegisterSingletonType(url, moduleUri, major, minor, typeName.constData());
        else
            qmlRegisterType(url, moduleUri, major, minor, typeName.constData());
        names << name;
    }
    return names;
}

QStringList registerTypes() {
    // The static is initialised on the first call only; later calls return the stored names
    // without registering anything twice.
    static const QStringList registered = [] {
        // This has to come first, because registerComponents lists a folder inside these
        // resources. The helper stands outside the namespace since Q_INIT_RESOURCE cannot be used
        // within one.
        initDesignResources();
        registerValueTypes();
        registerSingletons();
        registerItems();
        // Declares the module version itself, so that importing it does not depend on some type
        // having been registered at exactly that version.
        qmlRegisterModule(uri, major, minor);
        return registerComponents();
    }();
    return registered;
}

}  // namespace pazuno::DesignModule
