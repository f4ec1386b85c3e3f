import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The narrow analytics page: "Business analytics" with the amount toggle; pulling down
// refreshes (administrators only).
Item {
    id: screen
    objectName: "mobileAnalyticsScreen"
    required property var view

    AnalyticsBody {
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
        title: "Business analytics"
        canGoBack: BusinessPages.canGoBack()
        onBackRequested: BusinessPages.goBack()
        actions: [ Component { AmountVisibilityToggle {} } ]
    }
}
