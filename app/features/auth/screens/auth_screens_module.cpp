/*
 * Publishes the auth controllers to QML and gives QML its way to reach them. registerTypes()
 * registers the controller types, the AuthScreens singleton and the QML files of the resource
 * folder under one module URI. Controllers kept by the registry are registered as uncreatable and
 * reached through AuthScreensBridge, which looks them up on each call, while the per-screen ones
 * are created by QML itself. Navigation calls pass straight to SystemPages.
 */
#include "features/auth/screens/auth_screens_module.h"

#include <QQmlEngine>

#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/auth/bindings/auth_binding.h"
#include "features/auth/screens/auth_screen_controllers.h"
#include "features/auth/screens/contact_verification.h"
#include "features/auth/screens/onboarding_controller.h"
#include "features/auth/screens/system_pages.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function and therefore
// cannot be used inside one.
static void initAuthScreenResources() { Q_INIT_RESOURCE(pazuno_auth_screens); }

namespace pazuno {

namespace {

template <class T>
T* cppOwned(T& object) {
    // QML may take ownership of a parentless object returned by an invokable such as
    // registerController(), and the garbage collector could then delete it while C++ still uses
    // it. Explicit C++ ownership rules that out.
    QQmlEngine::setObjectOwnership(&object, QQmlEngine::CppOwnership);
    return &object;
}

}  // namespace

LoginController* AuthScreensBridge::login() const { return cppOwned(LoginController::to()); }
ResetPasswordController* AuthScreensBridge::reset() const {
    return cppOwned(ResetPasswordController::to());
}
OnboardingController* AuthScreensBridge::onboarding() const {
    return cppOwned(OnboardingController::to());
}
AuthController* AuthScreensBridge::session() const {
    // Only looks the controller up and never builds it, so QML has to cope with null here.
    auto* auth = registry().maybeFind<AuthController>();
    return auth ? cppOwned(*auth) : nullptr;
}
RegisterController* AuthScreensBridge::registerController() const {
    return cppOwned(boundController<RegisterController>(&AuthBinding::dependencies));
}
void AuthScreensBridge::go(const QString& location) { SystemPages::go(location); }
void AuthScreensBridge::push(const QString& location) { SystemPages::push(location); }
bool AuthScreensBridge::canGoBack() { return SystemPages::canGoBack(); }
void AuthScreensBridge::goBack() { SystemPages::goBack(); }
void AuthScreensBridge::leaveErrorPage() { SystemPages::leaveErrorPage(); }
void AuthScreensBridge::goToSplash() { SystemPages::goToSplash(); }

namespace AuthScreensModule {

QStringList registerTypes() {
    // The static initialiser runs the registration on the first call; later calls return the same
    // stored list.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        // Has to come before registerQmlFolder() below, which is given a path inside these
        // resources.
        initAuthScreenResources();
        const int major = 1;
        const int minor = 0;
        const QString cppOnly = QStringLiteral("read from the AuthScreens singleton");
        // Uncreatable types let QML use the properties and methods of an instance it is handed,
        // but declaring one in QML fails with the cppOnly text.
        qmlRegisterUncreatableType<LoginController>(uri, major, minor, "LoginController", cppOnly);
        qmlRegisterUncreatableType<ResetPasswordController>(uri, major, minor,
                                                            "ResetPasswordController", cppOnly);
        qmlRegisterUncreatableType<OnboardingController>(uri, major, minor, "OnboardingController",
                                                         cppOnly);
        qmlRegisterUncreatableType<RegisterController>(uri, major, minor, "RegisterController",
                                                       cppOnly);
        qmlRegisterUncreatableType<AuthController>(uri, major, minor, "AuthController", cppOnly);
        // From here on the types are creatable: each QML element gets its own instance, which
        // lives and dies with that element.
        qmlRegisterType<MfaVerificationController>(uri, major, minor, "MfaVerificationController");
        qmlRegisterType<ForgotPasswordController>(uri, major, minor, "ForgotPasswordController");
        qmlRegisterType<ContactVerificationController>(uri, major, minor,
                                                       "ContactVerificationController");
        qmlRegisterType<AppLockPageController>(uri, major, minor, "AppLockPageController");
        qmlRegisterType<MaintenancePageController>(uri, major, minor, "MaintenancePageController");
        qmlRegisterSingletonType<AuthScreensBridge>(uri, major, minor, "AuthScreens",
                                                    [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                        // One bridge per engine, with the engine as parent.
                                                        // The bridge holds no state, so a second engine
                                                        // would still reach the same registry controllers.
                                                        return new AuthScreensBridge(engine);
                                                    });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace AuthScreensModule

}  // namespace pazuno
