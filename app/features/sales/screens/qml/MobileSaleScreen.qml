import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// The narrow sale screen: the top bar (delete for managers and administrators, offered
// from the start), then the receipt and "Done", which goes to the role's home and
// leaves nothing behind to come back to.
FocusScope {
    id: screen
    objectName: "mobileSaleScreen"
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

    SaleDetailController {
        id: controller
        onDeleted: AppRouter.pop()
    }
    Component.onCompleted: {
        controller.open(screen.extra, screen.saleId)
        controller.lookUpRatingAfterFirstFrame()
        screen.forceActiveFocus()
    }
    SaleDeletion { id: deletion; detail: controller; context: screen }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: controller.title
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
        actions: [
            Component {
                KitIconButton {
                    objectName: "shareReceiptIcon"
                    // Only a sale that is shown has a receipt to share or a record to delete.
                    visible: controller.hasSale
                    iconName: "share"
                    tooltip: Kit.tr("Share receipt", "Tura rasit")
                    onTapped: controller.printReceipt()
                }
            },
            Component {
                KitIconButton {
                    id: deleteButton
                    objectName: "deleteSaleButton"
                    visible: controller.canDelete && controller.hasSale
                    iconName: "delete"
                    color: Theme.colors.onBrand
                    busy: controller.deleting
                    tooltip: Kit.tr("Delete sale", "Goge ciniki")
                    background: Rectangle {
                        radius: width / 2
                        color: Theme.colors.danger
                        opacity: deleteButton.down ? 0.85 : 1
                        KitFocusRing { shown: deleteButton.visualFocus; radius: width / 2 }
                    }
                    onTapped: deletion.ask()
                }
            }
        ]
    }

    SaleLoadState {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !controller.hasSale
        detail: controller
        offerDone: true
    }

    Flickable {
        id: flick
        visible: controller.hasSale
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            SaleDeleteError {
                Layout.fillWidth: true
                message: controller.deleteError
            }
            SaleReceiptCard {
                Layout.fillWidth: true
                sale: controller.sale
                salesController: controller.salesController
            }
            PazunoButton {
                objectName: "shareReceiptButton"
                outlined: true
                iconName: "share"
                label: Kit.tr("Share receipt", "Tura rasit")
                onTapped: controller.printReceipt()
            }
            PazunoButton {
                objectName: "doneButton"
                label: Kit.tr("Done", "An gama")
                onTapped: controller.goHome()
            }
        }
    }
}
