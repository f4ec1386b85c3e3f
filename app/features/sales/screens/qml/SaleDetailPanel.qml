import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// One sale's receipt with its actions: the panel of the wide sale screen and of the
// wide sales history. It keeps its own detail controller in step with `sale` (an
// equal sale changes nothing), so every action works on the sale it shows; the
// controller follows a sale waiting to sync, so the receipt shows the controller's sale,
// and a sale discarded meanwhile is said to be gone.
// `closeRequested` is what closing means to the owner (the screen pops, the history
// clears its selection); it follows a successful deletion.
Item {
    id: panel
    objectName: "saleDetailPanel"
    required property var sale
    signal closeRequested()
    readonly property alias detail: controller

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    SaleDetailController {
        id: controller
        onDeleted: panel.closeRequested()
    }
    onSaleChanged: controller.show(panel.sale)
    Component.onCompleted: controller.show(panel.sale)

    SaleDeletion { id: deletion; detail: controller; context: panel }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: (flick.width - width) / 2
            y: 16
            width: Math.min(560, flick.width - 32)
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                KitText {
                    objectName: "receiptHeading"
                    Layout.fillWidth: true
                    text: Kit.tr("Receipt", "Rasit")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                }
                KitIconButton {
                    objectName: "printReceiptButton"
                    visible: controller.hasSale
                    iconName: "share"
                    tooltip: Kit.tr("Print receipt", "Buga rasit")
                    onTapped: controller.printReceipt()
                }
                KitIconButton {
                    objectName: "saveReceiptButton"
                    visible: controller.hasSale
                    iconName: "download"
                    tooltip: Kit.tr("Save receipt", "Ajiye rasit")
                    onTapped: controller.saveReceipt()
                }
                KitIconButton {
                    objectName: "shareReceiptButton"
                    visible: controller.hasSale
                    iconName: "ios_share"
                    tooltip: Kit.tr("Share receipt", "Tura rasit")
                    onTapped: controller.shareShownReceipt()
                }
                KitIconButton {
                    objectName: "deleteSaleButton"
                    visible: controller.canDelete && controller.hasSale
                    iconName: "delete"
                    color: Theme.colors.danger
                    busy: controller.deleting
                    tooltip: Kit.tr("Delete sale", "Goge ciniki")
                    onTapped: deletion.ask()
                }
            }
            SaleDeleteError {
                Layout.fillWidth: true
                message: controller.deleteError
            }
            SaleReceiptCard {
                visible: controller.hasSale
                Layout.fillWidth: true
                sale: controller.sale
                salesController: controller.salesController
            }
            SaleLoadState {
                visible: controller.state === "discarded"
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                detail: controller
            }
        }
    }
}
