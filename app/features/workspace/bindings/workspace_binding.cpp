/*
 * Registers the workspace repository and controller as factories, so neither is built until it is
 * looked up.
 */
#include "features/workspace/bindings/workspace_binding.h"

#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

void WorkspaceBinding::dependencies() {
    registry().lazyPut<WorkspaceRepo>([] { return std::make_unique<WorkspaceRepo>(); },
                                      {.recreate = true});
    // The controller keeps a reference to the repository found here.
    bindController<WorkspaceController>(
        [] { return std::make_unique<WorkspaceController>(registry().find<WorkspaceRepo>()); });
}

}  // namespace pazuno
