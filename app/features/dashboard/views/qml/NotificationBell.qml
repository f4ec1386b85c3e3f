import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The narrow dashboard's bell: an outlined bell with a badge of the unread count, shown
// only while that count is above 0. It opens the notification inbox.
KitIconButton {
    id: bell
    objectName: "notificationBell"
    property int unreadCount: 0
    iconName: "bell"
    tooltip: "Notifications"
    focusPolicy: Qt.StrongFocus

    Rectangle {
        objectName: "unreadBadge"
        visible: bell.unreadCount > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 4
        anchors.topMargin: 4
        height: 18
        width: Math.max(18, badgeText.implicitWidth + 10)
        radius: 9
        color: Theme.colors.danger
        KitText {
            id: badgeText
            anchors.centerIn: parent
            text: bell.unreadCount > 99 ? "99+" : String(bell.unreadCount)
            textStyle: Theme.text.labelSmall
            weight: Font.Bold
            color: Theme.colors.onBrand
        }
    }
}
