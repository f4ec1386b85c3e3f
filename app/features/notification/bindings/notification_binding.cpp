#include "features/notification/bindings/notification_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"

namespace pazuno {

void NotificationBinding::dependencies() {
    registry().lazyPut<NotificationController>(
        [] { return std::make_unique<NotificationController>(); }, {.recreate = true});
    registry().lazyPut<NotificationSettingsController>(
        [] { return std::make_unique<NotificationSettingsController>(); }, {.recreate = true});
}

}  // namespace pazuno
