import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The narrow referral page: "Referral programme"; pulling down refreshes.
Item {
    id: screen
    objectName: "mobileReferralScreen"
    required property var view

    ReferralBody {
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
        title: "Referral programme"
        canGoBack: BusinessPages.canGoBack()
        onBackRequested: BusinessPages.goBack()
    }
}
