/*
 * Registers the shell's QML types and gives QML one singleton through which it reaches the session
 * and the shell's controllers. The singleton stores no session data: its getters look up
 * AuthController at each read, and sessionChanged tells QML to read again. The main and splash
 * controllers are fetched through their bindings on request and stay owned by C++.
 */
#include "features/auth/views/shell_module.h"

#include <QQmlEngine>

#include "core/routing/navigation_module.h"
#include "core/routing/route_bindings.h"
#include "core/utils/spawn.h"
#include "features/auth/bindings/shell_binding.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/onboarding/bindings/splash_binding.h"
#include "features/onboarding/controllers/splash_controller.h"

// These two stand outside the namespace because Q_INIT_RESOURCE declares an external function and
// cannot be used inside one.
static void initShellResources() { Q_INIT_RESOURCE(pazuno_shell); }
static void initOnboardingResources() { Q_INIT_RESOURCE(pazuno_onboarding); }

namespace pazuno::ShellModule {

namespace {

// Hands QML the shell state of the running session: the registered controller, built by
// its binding at the first look-up (sign-out deletes it, the next shell builds a new one).
class ShellState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant currentUser READ currentUser NOTIFY sessionChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY sessionChanged)
public:
    // The connections are made only here, so AuthController has to be registered before QML first
    // uses ShellState; otherwise the properties have no change signal to follow.
    explicit ShellState(QObject* parent) : QObject(parent) {
        if (auto* auth = registry().maybeFind<AuthController>()) {
            connect(auth, &AuthController::currentUserChanged, this, &ShellState::sessionChanged);
            connect(auth, &AuthController::currentBusinessChanged, this,
                    &ShellState::sessionChanged);
        }
    }
    // {firstName, lastName, role} of the signed-in user, or null.
    QVariant currentUser() const {
        auto* auth = registry().maybeFind<AuthController>();
        if (!auth || !auth->currentUser()) return {};
        const CurrentUser& user = *auth->currentUser();
        return QVariantMap{{QStringLiteral("firstName"), user.firstName},
                           {QStringLiteral("lastName"), user.lastName},
                           {QStringLiteral("role"), user.role}};
    }
    // No controller, no business and a business without a name all read as an empty string.
    QString businessName() const {
        auto* auth = registry().maybeFind<AuthController>();
        if (!auth || !auth->currentBusiness()) return {};
        return auth->currentBusiness()->name.value_or(QString());
    }
    Q_INVOKABLE static QString roleLabel(const QString& role) { return shellRoleLabel(role); }
    // The drawer's confirmed log-out: unsynced sales are settled first.
    Q_INVOKABLE void logout() {
        if (auto* auth = registry().maybeFind<AuthController>())
            spawn(auth->logout(true), QStringLiteral("[Shell] sign-out"));
    }
    Q_INVOKABLE QObject* mainController() {
        auto& controller = boundController<MainController>(&ShellBinding::dependencies);
        // QML may take ownership of a parentless object returned by an invokable method and
        // garbage-collect it. The explicit C++ ownership prevents that, as the controller belongs
        // to the registry.
        QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
        return &controller;
    }
    Q_INVOKABLE QObject* splashController() {
        auto& controller = boundController<SplashController>(&SplashBinding::dependencies);
        // Needed for the same reason as in mainController.
        QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
        return &controller;
    }

signals:
    void sessionChanged();
};

}  // namespace

void registerTypes() {
    // The static initialiser runs the registrations once per process; later calls find it done and
    // do nothing.
    static const bool registered = [] {
        NavigationModule::registerTypes();
        // The resources come before registerComponents, which is given folders inside them.
        initShellResources();
        initOnboardingResources();
        const char* uri = NavigationModule::uri;
        // The engine that asks for the singleton becomes its parent, so each engine has its own
        // ShellState and deletes it at its end.
        qmlRegisterSingletonType<ShellState>(
            uri, 1, 0, "ShellState",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new ShellState(engine); });
        // QML can name the two controller types but not create them; instances come from
        // ShellState's mainController and splashController.
        qmlRegisterUncreatableType<MainController>(uri, 1, 0, "MainController",
                                                   QStringLiteral("use ShellState"));
        qmlRegisterUncreatableType<SplashController>(uri, 1, 0, "SplashController",
                                                     QStringLiteral("use ShellState"));
        for (const char* folder : {":/qml/Pazuno/Shell", ":/qml/Pazuno/Onboarding"})
            NavigationModule::registerComponents(folder);
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace pazuno::ShellModule

#include "shell_module.moc"
