import QtQuick
import Pazuno.Design
import Pazuno.Notification

// The empty inbox. With the unread-only filter on it offers to show everything again.
PazunoEmptyState {
    id: empty
    objectName: "notificationsEmpty"
    property NotificationController controller: null
    readonly property bool filtered: controller !== null && controller.unreadOnly

    title: "You're all caught up."
    icon: "bell"
    message: filtered ? "You have no unread notifications."
                      : "We'll let you know when something in your shop needs you."
    hasAction: filtered
    actionLabel: filtered ? "Show all notifications" : ""
    actionIcon: "list"
    onAction: if (controller) controller.toggleUnreadFilter()
}
