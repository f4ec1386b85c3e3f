#pragma once
// The workspace screens' QML module, `import Pazuno.Workspace`: the list of the
// account's businesses, the creation dialog and the switching page. The `Workspaces`
// singleton hands the screens the registered WorkspaceController (registering the
// route's binding first when nothing did) and the session controller.

#include <QObject>
#include <QStringList>

#include "features/auth/controllers/auth_controller.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

class WorkspacesBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(pazuno::AuthController* session READ session CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] AuthController* session() const;
    // The registered controller, built at this look-up when the last one was deleted.
    Q_INVOKABLE pazuno::WorkspaceController* controller() const;
    Q_INVOKABLE static bool canGoBack();
    Q_INVOKABLE static void goBack();
};

namespace WorkspaceScreensModule {
inline constexpr auto uri = "Pazuno.Workspace";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Workspace";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace WorkspaceScreensModule

}  // namespace pazuno
