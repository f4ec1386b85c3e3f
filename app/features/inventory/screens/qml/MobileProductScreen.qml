import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The narrow product screen: the picture header with back, edit and delete; the header
// plate, the info tiles and (for managers) "Adjust stock".
Item {
    id: screen
    objectName: "mobileProductScreen"
    required property var detail
    readonly property var p: detail.product

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 12

            Rectangle {
                objectName: "pictureHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: screen.p.images.length > 0 ? 260 : 180
                color: Kit.alpha(Theme.colors.brand, 0.08)
                clip: true
                SwipeView {
                    id: pager
                    anchors.fill: parent
                    visible: screen.p.images.length > 0
                    currentIndex: Math.min(screen.detail.selectedImage, Math.max(0, screen.p.images.length - 1))
                    onCurrentIndexChanged: screen.detail.selectedImage = currentIndex
                    Repeater {
                        model: screen.p.images
                        Image {
                            required property string modelData
                            source: modelData
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                        }
                    }
                }
                PazunoIcon {
                    anchors.centerIn: parent
                    visible: screen.p.images.length === 0
                    name: "shopping_bag"
                    size: 64
                    color: Theme.colors.brand
                }
                Row {
                    visible: screen.p.images.length > 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    spacing: 6
                    Repeater {
                        model: screen.p.images.length
                        Rectangle {
                            required property int index
                            width: index === pager.currentIndex ? 18 : 8
                            height: 8
                            radius: 4
                            color: index === pager.currentIndex ? Theme.scheme.primary : Kit.alpha(Theme.colors.textPrimary, 0.3)
                        }
                    }
                }
                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    RoundIcon {
                        objectName: "backButton"
                        iconName: "arrow_back"
                        tooltip: Kit.tr("Back", "Koma baya")
                        onTapped: AppRouter.pop()
                    }
                    Item { Layout.fillWidth: true }
                    RoundIcon {
                        objectName: "editIcon"
                        visible: screen.detail.canManage
                        iconName: "edit"
                        tooltip: Kit.tr("Edit", "Gyara")
                        onTapped: screen.detail.edit()
                    }
                    RoundIcon {
                        objectName: "deleteIcon"
                        visible: screen.detail.canDelete
                        iconName: "delete"
                        iconColor: Theme.colors.danger
                        tooltip: Kit.tr("Delete", "Goge")
                        onTapped: deleteDialog.open()
                    }
                }
            }

            ProductHeaderPlate {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                product: screen.p
                showTags: false
            }

            ColumnLayout {
                objectName: "infoGrid"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                spacing: 8
                InfoTile {
                    Layout.fillWidth: true
                    label: Kit.tr("Selling price", "Farashin sayarwa")
                    hasAmount: screen.p.hasPrice
                    amount: screen.p.sellingPrice
                    iconName: "sales"
                    highlight: true
                }
                InfoTile {
                    objectName: "costTile"
                    visible: screen.detail.showCost
                    Layout.fillWidth: true
                    label: Kit.tr("Cost price", "Farashin sayo")
                    hasAmount: screen.p.hasCost
                    amount: screen.p.costPrice
                    iconName: "cart_add"
                }
                InfoTile {
                    Layout.fillWidth: true
                    label: Kit.tr("Stock on hand", "Kaya a ajiya")
                    value: screen.p.stockText
                    iconName: "inventory"
                    accent: screen.p.stockTone === "danger" ? Theme.colors.danger
                          : screen.p.stockTone === "warning" ? Theme.colors.warning : Theme.colors.textPrimary
                    tint: screen.p.stockTone === "danger" ? Theme.colors.dangerSoft
                        : screen.p.stockTone === "warning" ? Theme.colors.warningSoft : Theme.colors.surface
                }
                InfoTile {
                    Layout.fillWidth: true
                    label: Kit.tr("Low-stock alert at", "Sanarwar ƙarewa a")
                    value: screen.p.lowStockText
                    iconName: "warning"
                }
            }

            PazunoButton {
                objectName: "adjustStockButton"
                visible: screen.detail.canManage
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                outlined: true
                label: Kit.tr("Adjust stock", "Gyara yawan kaya")
                iconName: "tune"
                onTapped: screen.detail.adjustStock()
            }
        }
    }

    DeleteProductDialog {
        id: deleteDialog
        message: screen.p.deleteMessage
        onConfirmed: screen.detail.deleteConfirmed()
    }
}
