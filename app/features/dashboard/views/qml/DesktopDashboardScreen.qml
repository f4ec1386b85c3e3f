import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The wide dashboard: the shop's name in a collapsing app bar with the refresh button;
// F5, Ctrl+R, the button and pulling the page share one refresh at a time.
DesktopRefreshScope {
    id: screen
    objectName: "desktopDashboardScreen"
    required property var view
    Component.onCompleted: view.bindRefreshScope(screen)

    DashboardBody {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        view: screen.view
        wide: true
        keysActive: screen.shown
        onRefreshRequested: screen.requestRefresh()
    }

    PazunoSliverAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: body
        title: screen.view.title
        leading: Component { Item { implicitWidth: 8 } }
        actions: [
            Component { DesktopRefreshButton { iconSize: 20 } }
        ]
    }
}
