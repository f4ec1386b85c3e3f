#pragma once
// The notification screens' QML module, `import Pazuno.Notification`: the inbox (wide
// and narrow), the topic settings and a bell with the unread count for other screens.
// The `Notifications` singleton hands the screens the registered controllers (running
// the route's binding first when nothing did) and the unread badge.

#include <QObject>
#include <QStringList>

#include "features/notification/controllers/notification_badge.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"

namespace pazuno {

class NotificationsBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(pazuno::NotificationBadge* badge READ badge CONSTANT)
public:
    using QObject::QObject;
    // The registered controllers, built at this look-up when the last one was deleted.
    Q_INVOKABLE pazuno::NotificationController* controller() const;
    Q_INVOKABLE pazuno::NotificationSettingsController* settingsController() const;
    [[nodiscard]] static NotificationBadge* badge();
};

namespace NotificationScreensModule {
inline constexpr auto uri = "Pazuno.Notification";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Notification";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace NotificationScreensModule

}  // namespace pazuno
