#include "features/notification/bindings/notification_binding.h"

#include "core/routing/route_bindings.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"

namespace pazuno {

void NotificationBinding::dependencies() {
    bindController<NotificationController>();
    bindController<NotificationSettingsController>();
}

}  // namespace pazuno
