#include "features/settings/bindings/settings_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/controllers/settings_controller.h"

namespace pazuno {

namespace {

template <class T>
void registerFeatureController() {
    registry().lazyPut<T>([] { return std::make_unique<T>(); }, {.recreate = true});
}

}  // namespace

void SettingsBinding::dependencies() {
    registerFeatureController<SettingsController>();
    // The password page deletes its controller when it closes (sign-out included).
    registry().lazyPut<ChangePasswordController>(
        [] { return std::make_unique<ChangePasswordController>(); }, {.recreate = true});
    // Shared by the security and trusted-devices pages; it outlives both.
    registerFeatureController<SecuritySettingsController>();
}

}  // namespace pazuno
