#include "features/settings/bindings/settings_binding.h"

#include "core/services/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/settings_controller.h"

namespace pazuno {

void SettingsBinding::dependencies() {
    registry().lazyPut<SettingsController>([] { return std::make_unique<SettingsController>(); },
                                           {.recreate = true});
    AuthController::addFeatureControllerDisposer(QStringLiteral("SettingsController"), [] {
        if (registry().isPrepared<SettingsController>()) registry().remove<SettingsController>();
    });
}

}  // namespace pazuno
