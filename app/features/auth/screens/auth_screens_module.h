#pragma once
// The signed-out screens' QML module, `import Pazuno.Auth`: the controllers as QML
// types, the `AuthScreens` singleton (the registry's long-lived form controllers and
// the navigation of the system pages) and every QML file of qrc:/qml/Pazuno/Auth.

#include <QObject>
#include <QStringList>

#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/screens/auth_screen_controllers.h"
#include "features/auth/screens/onboarding_controller.h"

namespace pazuno {

class AuthScreensBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(pazuno::LoginController* login READ login CONSTANT)
    Q_PROPERTY(pazuno::ResetPasswordController* reset READ reset CONSTANT)
    Q_PROPERTY(pazuno::OnboardingController* onboarding READ onboarding CONSTANT)
    // The session controller (terms acceptance, the busy flag); null before start-up made it.
    Q_PROPERTY(pazuno::AuthController* session READ session CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] LoginController* login() const;
    [[nodiscard]] ResetPasswordController* reset() const;
    [[nodiscard]] OnboardingController* onboarding() const;
    // The same controllers, looked up afresh (a deleted one is built again).
    Q_INVOKABLE pazuno::OnboardingController* onboardingController() const { return onboarding(); }
    [[nodiscard]] AuthController* session() const;
    // The registration form's controller: the registered one, registered first (lazily,
    // built again after deletion) when the route's binding has not done it.
    Q_INVOKABLE pazuno::RegisterController* registerController() const;
    Q_INVOKABLE static void go(const QString& location);
    Q_INVOKABLE static void push(const QString& location);
    Q_INVOKABLE static bool canGoBack();
    Q_INVOKABLE static void goBack();
    Q_INVOKABLE static void leaveErrorPage();
    Q_INVOKABLE static void goToSplash();
};

namespace AuthScreensModule {
inline constexpr auto uri = "Pazuno.Auth";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Auth";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace AuthScreensModule

}  // namespace pazuno
