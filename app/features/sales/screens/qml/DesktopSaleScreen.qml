import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// The wide sale screen: the top bar with the customer's name, then the receipt panel
// (centred, at most 1100 wide) once the sale is known. Esc leaves (the application's
// back handling); deleting from the panel closes the screen.
FocusScope {
    id: screen
    objectName: "desktopSaleScreen"
    property string saleId: ""
    property var extra
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property alias detail: controller
    focus: true
    // Ctrl+P (Cmd+P on a Mac) prints once the sale is known; only while shown.
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_P && (event.modifiers & Qt.ControlModifier)) {
            controller.printReceipt()
            event.accepted = true
        }
    }

    SaleDetailController { id: controller }
    Component.onCompleted: {
        controller.open(screen.extra, screen.saleId)
        controller.lookUpRatingAfterFirstFrame()
        screen.forceActiveFocus()
    }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: controller.title
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }

    SaleLoadState {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !controller.hasSale
        detail: controller
        // Without a page to return to (opened from a link) "Done" is the way out.
        offerDone: !AppRouter.canPop
    }

    // The receipt is built between frames, as the form is.
    Loader {
        objectName: "saleDetailPanelLoader"
        active: controller.hasSale
        asynchronous: true
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1100, screen.width)
        sourceComponent: SaleDetailPanel {
            sale: controller.sale
            onCloseRequested: AppRouter.pop()
        }
        onLoaded: controller.receiptShown()
    }
}
