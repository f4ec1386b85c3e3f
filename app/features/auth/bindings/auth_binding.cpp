/*
 * Offers the controllers of the signed-out account pages to the routing layer, one bindController
 * call per type; no controller is constructed directly here.
 */
#include "features/auth/bindings/auth_binding.h"

#include "core/routing/route_bindings.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/screens/auth_screen_controllers.h"

namespace pazuno {

void AuthBinding::dependencies() {
    bindController<LoginController>();
    bindController<RegisterController>();
    bindController<ResetPasswordController>();
}

}  // namespace pazuno
