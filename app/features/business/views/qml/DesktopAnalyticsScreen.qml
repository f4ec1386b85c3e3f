import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The wide analytics page: "Business analytics" with the refresh button (administrators:
// F5, Ctrl+R, the button and pulling share one refresh) and the amount toggle.
DesktopRefreshScope {
    id: screen
    objectName: "desktopAnalyticsScreen"
    required property var view
    Component.onCompleted: if (view.isAdmin) view.bindRefreshScope(screen)

    AnalyticsBody {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        view: screen.view
        wide: true
        onRefreshRequested: screen.requestRefresh()
    }

    PazunoSliverAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: body
        title: "Business analytics"
        canGoBack: BusinessPages.canGoBack()
        onBackRequested: BusinessPages.goBack()
        actions: [
            Component { DesktopRefreshButton { visible: screen.view.isAdmin; iconSize: 20 } },
            Component { AmountVisibilityToggle {} }
        ]
    }
}
