#include "features/notification/controllers/notification_badge.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/notification/controllers/notification_controller.h"

namespace pazuno {

NotificationBadge& NotificationBadge::instance() {
    static NotificationBadge* badge = new NotificationBadge();  // lives for the process
    return *badge;
}

int NotificationBadge::unreadCount() const {
    return m_controller ? m_controller->unreadCount() : 0;
}

void NotificationBadge::follow(NotificationController* controller) {
    disconnect(m_countConnection);
    disconnect(m_goneConnection);
    m_controller = controller;
    if (controller) {
        m_countConnection = connect(controller, &NotificationController::unreadCountChanged, this,
                                    &NotificationBadge::changed);
        m_goneConnection = connect(controller, &QObject::destroyed, this, [this] {
            m_controller = nullptr;
            emit changed();
        });
    }
    emit changed();
}

void NotificationBadge::follow() {
    if (m_controller || !registry().isRegistered<NotificationController>()) return;
    registry().find<NotificationController>();
}

}  // namespace pazuno
