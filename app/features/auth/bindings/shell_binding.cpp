/*
 * Offers the tab shell's state controller to the routing layer through one bindController call.
 */
#include "features/auth/bindings/shell_binding.h"

#include "core/routing/route_bindings.h"
#include "features/auth/controllers/main_controller.h"

namespace pazuno {

void ShellBinding::dependencies() { bindController<MainController>(); }

}  // namespace pazuno
