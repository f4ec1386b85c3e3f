#include "features/notification/bindings/notification_binding.h"

#include "core/services/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"

namespace pazuno {

void NotificationBinding::dependencies() {
    registry().lazyPut<NotificationController>(
        [] { return std::make_unique<NotificationController>(); }, {.recreate = true});
    registry().lazyPut<NotificationSettingsController>(
        [] { return std::make_unique<NotificationSettingsController>(); }, {.recreate = true});
    // Sign-out and a business change end the inbox with the session.
    AuthController::addFeatureControllerDisposer(QStringLiteral("NotificationController"), [] {
        if (registry().isPrepared<NotificationController>())
            registry().remove<NotificationController>({}, true);
    });
}

}  // namespace pazuno
