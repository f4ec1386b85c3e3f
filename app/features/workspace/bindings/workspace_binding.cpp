#include "features/workspace/bindings/workspace_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

void WorkspaceBinding::dependencies() {
    registry().lazyPut<WorkspaceRepo>([] { return std::make_unique<WorkspaceRepo>(); },
                                      {.recreate = true});
    registry().lazyPut<WorkspaceController>(
        [] { return std::make_unique<WorkspaceController>(registry().find<WorkspaceRepo>()); },
        {.recreate = true});
}

}  // namespace pazuno
