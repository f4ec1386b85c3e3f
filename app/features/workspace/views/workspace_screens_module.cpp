/*
 * Makes the workspace screens available to QML and gives them their C++ objects. Registration runs
 * once and first registers the auth and team brand modules. At run time the bridge looks objects
 * up in the registry at each call and holds no pointer, since a switch or creation deletes the
 * workspace controller.
 */
#include "features/workspace/views/workspace_screens_module.h"

#include <QQmlEngine>

#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/screens/system_pages.h"
#include "features/team/widgets/common/team_brand.h"
#include "features/workspace/bindings/workspace_binding.h"
#include "features/workspace/controllers/workspace_controller.h"
#include "features/workspace/widgets/create_business_form.h"

// Defined outside the namespace because Q_INIT_RESOURCE declares the resource's global function
// and fails to link when used inside one.
static void initWorkspaceScreenResources() { Q_INIT_RESOURCE(pazuno_workspace_screens); }

namespace pazuno {

AuthController* WorkspacesBridge::session() const {
    auto* auth = registry().maybeFind<AuthController>();
    if (auth) QQmlEngine::setObjectOwnership(auth, QQmlEngine::CppOwnership);
    return auth;
}

// An object without a parent that an invokable returns would otherwise belong to the QML engine,
// whose garbage collector could delete it while C++ still uses it. Screens should call this again
// after a session change, not keep the old result.
WorkspaceController* WorkspacesBridge::controller() const {
    auto* found = &boundController<WorkspaceController>(&WorkspaceBinding::dependencies);
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

bool WorkspacesBridge::canGoBack() { return SystemPages::canGoBack(); }
void WorkspacesBridge::goBack() { SystemPages::goBack(); }

namespace WorkspaceScreensModule {

QStringList registerTypes() {
    // The static's initialiser runs at the first call only; later calls return the same list of
    // names without registering anything again.
    static const QStringList registered = [] {
        AuthScreensModule::registerTypes();
        TeamBrandModule::registerTypes();
        initWorkspaceScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<WorkspaceController>(
            uri, major, minor, "WorkspaceController",
            QStringLiteral("read from the Workspaces singleton"));
        qmlRegisterType<CreateBusinessForm>(uri, major, minor, "CreateBusinessForm");
        qmlRegisterSingletonType<WorkspacesBridge>(uri, major, minor, "Workspaces",
                                                   [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                       // The engine is the parent, so each engine gets its
                                                       // own bridge, which ends with it.
                                                       return new WorkspacesBridge(engine);
                                                   });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace WorkspaceScreensModule

}  // namespace pazuno
