#include "core/routing/navigation_module.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "core/routing/app_router.h"
#include "core/routing/deferred_modules.h"
#include "core/routing/main_app_slots.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/onboarding/controllers/splash_controller.h"

static void initNavigationResources() { Q_INIT_RESOURCE(pazuno_navigation); }

namespace pazuno::NavigationModule {

namespace {

constexpr auto uri = "Pazuno.Navigation";

// Hands QML the shell state of the running session: the registered controller, created
// when none is (sign-out deletes it, the next shell makes a new one).
class ShellState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant currentUser READ currentUser NOTIFY sessionChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY sessionChanged)
public:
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
    QString businessName() const {
        auto* auth = registry().maybeFind<AuthController>();
        if (!auth || !auth->currentBusiness()) return {};
        return auth->currentBusiness()->name.value_or(QString());
    }
    Q_INVOKABLE static QString roleLabel(const QString& role) { return shellRoleLabel(role); }
    // The drawer's confirmed log-out: unsynced sales are settled first.
    Q_INVOKABLE void logout() {
        if (auto* auth = registry().maybeFind<AuthController>()) {
            auto running = auth->logout(true);
            Q_UNUSED(running);
        }
    }
    Q_INVOKABLE QObject* mainController() {
        auto& controller = MainController::ensure();
        QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
        return &controller;
    }
    Q_INVOKABLE QObject* splashController() {
        auto& controller = SplashController::ensure();
        QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
        return &controller;
    }

signals:
    void sessionChanged();
};

template <class T>
QObject* kept(T* object) {
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

void registerComponents(const char* folder) {
    const QDir dir(QString::fromLatin1(folder));
    const auto entries = dir.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : entries) {
        const QString name = file.completeBaseName();
        if (name.isEmpty() || !name.at(0).isUpper()) continue;
        const QByteArray typeName = name.toUtf8();
        qmlRegisterType(QUrl(QStringLiteral("qrc") + file.filePath()), uri, 1, 0,
                        typeName.constData());
    }
}

}  // namespace

void registerTypes() {
    static const bool registered = [] {
        initNavigationResources();
        qmlRegisterSingletonType<AppRouter>(uri, 1, 0, "AppRouter",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                AppRouter* router = AppRouter::current();
                                                return kept(router ? router : &AppRouter::router());
                                            });
        qmlRegisterSingletonType<DeferredModules>(
            uri, 1, 0, "DeferredModules",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return kept(&DeferredModules::app()); });
        qmlRegisterSingletonType<ShellState>(
            uri, 1, 0, "ShellState",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new ShellState(engine); });
        qmlRegisterSingletonType<MainAppSlots>(
            uri, 1, 0, "MainAppSlots",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return kept(&MainAppSlots::instance()); });
        qmlRegisterUncreatableType<RoutePageList>(uri, 1, 0, "RoutePageList",
                                                  QStringLiteral("owned by the router"));
        qmlRegisterUncreatableType<MainController>(uri, 1, 0, "MainController",
                                                   QStringLiteral("use ShellState"));
        qmlRegisterUncreatableType<SplashController>(uri, 1, 0, "SplashController",
                                                     QStringLiteral("use ShellState"));
        qmlRegisterModule(uri, 1, 0);
        for (const char* folder : {":/qml/Pazuno/Routing", ":/qml/Pazuno/Shell",
                                   ":/qml/Pazuno/Onboarding", ":/qml/Pazuno/App"})
            registerComponents(folder);
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace pazuno::NavigationModule

#include "navigation_module.moc"
