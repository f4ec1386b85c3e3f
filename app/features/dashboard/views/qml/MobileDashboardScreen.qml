import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The narrow dashboard: the shop's name in a collapsing app bar with the notification
// bell; pulling the page down refreshes.
Item {
    id: screen
    objectName: "mobileDashboardScreen"
    required property var view
    // The unread count the bell shows.
    property int notificationCount: 0

    DashboardBody {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        view: screen.view
        wide: false
        onRefreshRequested: screen.view.refresh()
    }

    PazunoSliverAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: body
        title: screen.view.title
        leading: Component { Item { implicitWidth: 8 } }
        actions: [
            Component {
                NotificationBell {
                    unreadCount: screen.notificationCount
                    onTapped: screen.view.open("/notifications", true)
                }
            }
        ]
    }
}
