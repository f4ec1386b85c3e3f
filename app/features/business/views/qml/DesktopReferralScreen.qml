import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The wide referral page: "Referral programme" with the refresh button; F5, Ctrl+R, the
// button and pulling share one refresh.
DesktopRefreshScope {
    id: screen
    objectName: "desktopReferralScreen"
    required property var view
    Component.onCompleted: view.bindRefreshScope(screen)

    ReferralBody {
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
        title: "Referral programme"
        canGoBack: BusinessPages.canGoBack()
        onBackRequested: BusinessPages.goBack()
        actions: [ Component { DesktopRefreshButton { iconSize: 20 } } ]
    }
}
