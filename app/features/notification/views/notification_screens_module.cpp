/*
 * Makes the notification screens importable from QML and connects them to the C++ controllers.
 * registerTypes registers the modules this one builds on, then its own types, the singleton and
 * the QML folder. At run time the screens ask the singleton for a controller, which registered
 * looks up, running the notification binding if needed. Objects handed out this way stay owned by
 * C++.
 */
#include "features/notification/views/notification_screens_module.h"

#include <QQmlEngine>

#include "core/routing/navigation_module.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/notification/bindings/notification_binding.h"

// Q_INIT_RESOURCE must not be used inside a namespace, hence this function at file level.
static void initNotificationScreenResources() { Q_INIT_RESOURCE(pazuno_notification_screens); }

namespace pazuno {

namespace {

template <class T>
T* registered() {
    // The binding is passed along so that a screen opened without its route still finds its
    // controller.
    auto* found = &boundController<T>(&NotificationBinding::dependencies);
    // Without this, QML would take ownership of a parentless object returned by an invokable
    // method, and its garbage collector could delete the registered controller.
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

}  // namespace

NotificationController* NotificationsBridge::controller() const {
    return registered<NotificationController>();
}

NotificationSettingsController* NotificationsBridge::settingsController() const {
    return registered<NotificationSettingsController>();
}

NotificationBadge* NotificationsBridge::badge() {
    auto* badge = &NotificationBadge::instance();
    QQmlEngine::setObjectOwnership(badge, QQmlEngine::CppOwnership);
    return badge;
}

namespace NotificationScreensModule {

QStringList registerTypes() {
    // The static initializer runs on the first call only; later calls return the same names
    // without registering again.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        NavigationModule::registerTypes();
        // The resources must be in place before registerQmlFolder below reads the folder inside
        // them.
        initNotificationScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<NotificationController>(
            uri, major, minor, "NotificationController",
            QStringLiteral("read from the Notifications singleton"));
        qmlRegisterUncreatableType<NotificationSettingsController>(
            uri, major, minor, "NotificationSettingsController",
            QStringLiteral("read from the Notifications singleton"));
        qmlRegisterUncreatableType<NotificationBadge>(
            uri, major, minor, "NotificationBadge",
            QStringLiteral("read from the Notifications singleton"));
        qmlRegisterSingletonType<NotificationsBridge>(
            uri, major, minor, "Notifications", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                // The engine calls this factory once, when the singleton is first used, and each
                // engine gets its own bridge.
                return new NotificationsBridge(engine);
            });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace NotificationScreensModule

}  // namespace pazuno
