#include "features/workspace/bindings/workspace_binding.h"

#include "core/services/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

void WorkspaceBinding::dependencies() {
    registry().lazyPut<WorkspaceRepo>([] { return std::make_unique<WorkspaceRepo>(); },
                                      {.recreate = true});
    registry().lazyPut<WorkspaceController>(
        [] { return std::make_unique<WorkspaceController>(registry().find<WorkspaceRepo>()); },
        {.recreate = true});
    // Deletes the instance even while its own switch is finishing; the registration stays,
    // so the screen's next look-up builds a fresh controller.
    AuthController::addFeatureControllerDisposer(QStringLiteral("WorkspaceController"),
                                                 [] { registry().remove<WorkspaceController>(); });
}

}  // namespace pazuno
