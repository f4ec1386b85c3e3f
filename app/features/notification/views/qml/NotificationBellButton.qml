import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// A bell that opens the inbox, for a screen's top bar (the narrow dashboard's). While an
// inbox controller exists it carries the unread count, shown above 0; otherwise it is a
// plain bell.
KitIconButton {
    id: bell
    objectName: "notificationBell"
    readonly property NotificationBadge badge: Notifications.badge
    iconName: "bell"
    tooltip: "Notifications"
    Component.onCompleted: badge.follow()
    onTapped: AppRouter.pushNamed("/notifications")

    Rectangle {
        objectName: "bellCount"
        visible: bell.badge.available && bell.badge.unreadCount > 0
        x: parent.width - width
        y: 2
        height: 18
        width: Math.max(18, countText.implicitWidth + 10)
        radius: 9
        color: Theme.colors.brand
        Text {
            id: countText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: bell.badge.unreadCount > 99 ? "99+" : bell.badge.unreadCount
            font.family: Theme.bodyFamily
            font.pixelSize: 11
            font.weight: Font.Bold
            color: Theme.colors.onBrand
        }
    }
}
