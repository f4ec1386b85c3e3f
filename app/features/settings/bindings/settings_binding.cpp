#include "features/settings/bindings/settings_binding.h"

#include "core/routing/route_bindings.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/controllers/settings_controller.h"

namespace pazuno {

void SettingsBinding::dependencies() {
    bindController<SettingsController>();
    // The password page deletes its controller when it closes (sign-out included).
    bindController<ChangePasswordController>();
    // Shared by the security and trusted-devices pages; it outlives both.
    bindController<SecuritySettingsController>();
}

}  // namespace pazuno
