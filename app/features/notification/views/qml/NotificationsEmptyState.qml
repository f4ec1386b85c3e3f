import QtQuick
import Pazuno.Design
import Pazuno.Notification

// The empty inbox. With the unread-only filter on it offers to show everything again.
// When the list could not be loaded it says so and offers to try again: an inbox that
// failed to load is not an empty one.
PazunoEmptyState {
    id: empty
    objectName: "notificationsEmpty"
    property NotificationController controller: null
    readonly property bool filtered: controller !== null && controller.unreadOnly
    readonly property bool failed: controller !== null && controller.loadFailed

    title: failed ? "Couldn't load your notifications." : "You're all caught up."
    icon: failed ? "refresh" : "bell"
    message: failed ? "Check your connection, then try again."
                    : filtered ? "You have no unread notifications."
                               : "We'll let you know when something in your shop needs you."
    hasAction: failed || filtered
    actionLabel: failed ? "Try again" : filtered ? "Show all notifications" : ""
    actionIcon: failed ? "refresh" : "list"
    onAction: {
        if (!controller) return
        if (failed) controller.refresh()
        else controller.toggleUnreadFilter()
    }
}
