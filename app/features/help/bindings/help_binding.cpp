/*
 * Binds the one controller, HelpController, that the help page depends on.
 */
#include "features/help/bindings/help_binding.h"

#include "core/routing/route_bindings.h"
#include "features/help/controllers/help_controller.h"

namespace pazuno {

void HelpBinding::dependencies() {
    bindController<HelpController>();
}

}  // namespace pazuno
