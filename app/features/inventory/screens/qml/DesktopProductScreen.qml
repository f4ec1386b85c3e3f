import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The wide product screen: gallery and details on the left (360 wide); the header plate,
// current stock, money figures, packaging sizes and the manager's buttons on the right.
Item {
    id: screen
    objectName: "desktopProductScreen"
    required property var detail
    readonly property var p: detail.product

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Product details", "Bayanan kaya")
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
        actions: [
            Component {
                CompactButton {
                    objectName: "barAdjust"
                    visible: screen.detail.canManage
                    kind: "text"
                    iconName: "tune"
                    label: Kit.tr("Adjust stock", "Gyara yawan kaya")
                    onClicked: screen.detail.adjustStock()
                }
            },
            Component {
                CompactButton {
                    objectName: "barEdit"
                    visible: screen.detail.canManage
                    kind: "text"
                    iconName: "edit"
                    label: Kit.tr("Edit", "Gyara")
                    onClicked: screen.detail.edit()
                }
            },
            Component {
                CompactButton {
                    objectName: "barDelete"
                    visible: screen.detail.canDelete
                    kind: "text"
                    danger: true
                    iconName: "delete"
                    label: Kit.tr("Delete", "Goge")
                    onClicked: deleteDialog.open()
                }
            }
        ]
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: Math.max(left.implicitHeight, right.implicitHeight) + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        Item {
            id: content
            x: (flick.width - width) / 2
            y: 24
            width: Math.min(1280, flick.width - 48)

            ColumnLayout {
                id: left
                width: 360
                spacing: 16

                PazunoCard {
                    objectName: "gallery"
                    Layout.fillWidth: true
                    implicitHeight: galleryColumn.implicitHeight + 32
                    ColumnLayout {
                        id: galleryColumn
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: galleryColumn.width / 1.15
                            radius: 12
                            color: Kit.alpha(Theme.colors.brand, 0.08)
                            clip: true
                            Image {
                                id: mainImage
                                anchors.fill: parent
                                visible: screen.p.shownImage !== ""
                                source: screen.p.shownImage
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                            }
                            ColumnLayout {
                                anchors.centerIn: parent
                                visible: screen.p.shownImage === "" || mainImage.status === Image.Error
                                spacing: 8
                                PazunoIcon {
                                    Layout.alignment: Qt.AlignHCenter
                                    name: screen.p.shownImage === "" ? "shopping_bag" : "broken_image"
                                    size: 56
                                    color: Theme.colors.brand
                                }
                                KitText {
                                    Layout.alignment: Qt.AlignHCenter
                                    visible: screen.p.shownImage === ""
                                    text: Kit.tr("No product photo", "Babu hoton kaya")
                                    color: Theme.colors.textSecondary
                                }
                            }
                        }
                        ListView {
                            objectName: "thumbnails"
                            visible: screen.p.images.length > 1
                            Layout.fillWidth: true
                            Layout.preferredHeight: 60
                            orientation: ListView.Horizontal
                            spacing: 8
                            model: screen.p.images
                            delegate: Rectangle {
                                required property string modelData
                                required property int index
                                width: 60; height: 60; radius: 10
                                color: "transparent"
                                border.width: 2
                                border.color: index === Math.min(screen.detail.selectedImage, screen.p.images.length - 1)
                                              ? Theme.scheme.primary : "transparent"
                                PazunoThumbnail { anchors.centerIn: parent; source: modelData; size: 56 }
                                MouseArea { anchors.fill: parent; onClicked: screen.detail.selectedImage = index }
                            }
                        }
                    }
                }

                DetailCard {
                    objectName: "metadataCard"
                    Layout.fillWidth: true
                    iconName: "info"
                    title: Kit.tr("Product details", "Bayanan kaya")
                    AttributeRow {
                        Layout.fillWidth: true
                        iconName: "receipt"
                        label: Kit.tr("SKU or barcode", "SKU ko barcode")
                        value: screen.p.sku !== "" ? screen.p.sku : Kit.tr("Not set", "Ba a saita ba")
                        mono: screen.p.sku !== ""
                        copyable: screen.p.sku !== ""
                        onCopy: screen.detail.copyText(Kit.tr("SKU or barcode", "SKU ko barcode"), screen.p.sku)
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        iconName: "category"
                        label: Kit.tr("Category", "Rukuni")
                        value: screen.p.categoryText
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        iconName: "inventory"
                        label: Kit.tr("Base unit", "Asalin ma'auni")
                        value: screen.p.baseUnit
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        iconName: "warning"
                        label: Kit.tr("Low-stock alert at", "Sanarwar ƙarewa a")
                        value: screen.p.lowStockText
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        iconName: "store"
                        label: Kit.tr("Marketplace", "Kasuwar intanet")
                        value: screen.p.marketplaceText
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        visible: screen.p.createdText !== ""
                        iconName: "add"
                        label: Kit.tr("Date added", "Ranar ƙarawa")
                        value: screen.p.createdText
                    }
                    AttributeRow {
                        Layout.fillWidth: true
                        visible: screen.p.updatedText !== ""
                        iconName: "sync"
                        label: Kit.tr("Last changed", "Canji na ƙarshe")
                        value: screen.p.updatedText
                    }
                }
            }

            ColumnLayout {
                id: right
                x: left.width + 24
                width: content.width - x
                spacing: 16

                ProductHeaderPlate { Layout.fillWidth: true; product: screen.p; showTags: true }

                Rectangle {
                    id: stockCard
                    objectName: "stockCard"
                    Layout.fillWidth: true
                    implicitHeight: stockColumn.implicitHeight + 32
                    radius: 14
                    readonly property color tone: screen.p.stockTone === "danger" ? Theme.colors.danger
                                                : screen.p.stockTone === "warning" ? Theme.colors.warning
                                                : Theme.colors.textPrimary
                    color: screen.p.stockTone === "danger" ? Theme.colors.dangerSoft
                         : screen.p.stockTone === "warning" ? Theme.colors.warningSoft : Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.border
                    ColumnLayout {
                        id: stockColumn
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            PazunoIcon { name: screen.p.stockTone !== "" ? "warning" : "inventory"; size: 18; color: screen.p.stockTone !== "" ? stockCard.tone : Theme.scheme.primary }
                            KitText { Layout.fillWidth: true; text: Kit.tr("Current stock", "Kaya a ajiya yanzu"); font.family: "Plus Jakarta Sans"; weight: Font.Bold; color: Theme.colors.textPrimary }
                            StockPill { visible: screen.p.hasBadge; label: screen.p.badgeLabel; tone: screen.p.badgeTone }
                        }
                        TextEdit {
                            objectName: "stockFigure"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            text: screen.p.stockText
                            font.family: Theme.moneyFamily
                            font.pixelSize: 24
                            font.weight: Font.Bold
                            color: stockCard.tone
                            wrapMode: TextEdit.Wrap
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border }
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { objectName: "stockTotal"; text: screen.p.totalText; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                            Item { Layout.fillWidth: true }
                            KitText { text: screen.p.lowStockLine; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                        }
                    }
                }

                // The money figures: two per row from 600 wide, the last of an odd count across.
                Flow {
                    id: grid
                    objectName: "financialGrid"
                    Layout.fillWidth: true
                    spacing: 16
                    readonly property var cards: {
                        const list = ["sell"]
                        if (screen.detail.showCost) list.push("cost")
                        if (screen.detail.showProfit) list.push("profit")
                        if (screen.detail.showCost) list.push("value")
                        return list
                    }
                    function cardWidth(index) {
                        if (width < 600) return width
                        if (index === cards.length - 1 && cards.length % 2 === 1) return width
                        return (width - 16) / 2
                    }
                    MetricCard {
                        objectName: "sellCard"
                        width: grid.cardWidth(grid.cards.indexOf("sell"))
                        label: Kit.tr("Selling price", "Farashin sayarwa")
                        hasAmount: screen.p.hasPrice
                        amount: screen.p.sellingPrice
                        caption: screen.p.perUnit
                        iconName: "sales"
                        highlight: true
                    }
                    MetricCard {
                        objectName: "costCard"
                        visible: screen.detail.showCost
                        width: grid.cardWidth(grid.cards.indexOf("cost"))
                        label: Kit.tr("Cost price", "Farashin sayo")
                        hasAmount: screen.p.hasCost
                        amount: screen.p.costPrice
                        caption: screen.p.perUnit
                        iconName: "cart_add"
                    }
                    MetricCard {
                        objectName: "profitCard"
                        visible: screen.detail.showProfit
                        width: grid.cardWidth(grid.cards.indexOf("profit"))
                        label: Kit.tr("Profit per unit", "Riba a kowane guda")
                        amount: screen.p.profit
                        prefix: screen.p.profitPrefix
                        caption: screen.p.profitCaption
                        iconName: "chart"
                        accent: screen.p.profitPositive ? Theme.colors.success : Theme.colors.danger
                    }
                    MetricCard {
                        objectName: "valueCard"
                        visible: screen.detail.showCost
                        width: grid.cardWidth(grid.cards.indexOf("value"))
                        label: Kit.tr("Stock value", "Darajar kaya a ajiya")
                        amount: screen.p.stockValue
                        caption: Kit.tr("At cost price", "A farashin sayo")
                        iconName: "inventory"
                    }
                }

                DetailCard {
                    objectName: "packagingCard"
                    visible: screen.p.packaging.length > 0
                    Layout.fillWidth: true
                    iconName: "category"
                    title: Kit.tr("Packaging units", "Nau'ikan kunshi")
                    Repeater {
                        model: screen.p.packaging
                        RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                KitText { Layout.fillWidth: true; objectName: "packagingLine"; text: modelData.line; weight: Font.DemiBold; color: Theme.colors.textPrimary }
                                KitText { Layout.fillWidth: true; text: modelData.factorLine; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                            }
                            ColumnLayout {
                                Layout.fillWidth: false
                                spacing: 1
                                PazunoMoney { Layout.alignment: Qt.AlignRight; amount: modelData.price; font.weight: Font.DemiBold }
                                KitText { Layout.alignment: Qt.AlignRight; text: modelData.per; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                            }
                        }
                    }
                }

                RowLayout {
                    objectName: "managerButtons"
                    visible: screen.detail.canManage
                    Layout.fillWidth: true
                    spacing: 12
                    PazunoButton {
                        objectName: "adjustStockButton"
                        Layout.fillWidth: true
                        label: Kit.tr("Adjust stock", "Gyara yawan kaya")
                        iconName: "tune"
                        onTapped: screen.detail.adjustStock()
                    }
                    PazunoButton {
                        objectName: "editProductButton"
                        Layout.fillWidth: true
                        outlined: true
                        label: Kit.tr("Edit product", "Gyara kaya")
                        iconName: "edit"
                        onTapped: screen.detail.edit()
                    }
                }
            }
        }
    }

    DeleteProductDialog {
        id: deleteDialog
        message: screen.p.deleteMessage
        onConfirmed: screen.detail.deleteConfirmed()
    }
}
