#pragma once
// The binding of "/business/workspaces": the workspace requests and the screen's
// controller, both registered lazily and built again after deletion. A business
// switch or creation deletes the controller with the other feature controllers.

namespace pazuno {

struct WorkspaceBinding {
    static void dependencies();
};

}  // namespace pazuno
