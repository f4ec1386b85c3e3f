import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// One low-stock product: picture, name and pill, category and SKU, price, quantity left
// and the restock level; "Details" (wide form) and "Restock".
FocusScope {
    id: tile
    required property var product
    property bool wide: true
    signal details()
    signal restock()
    // Tab past the tile's last stop, Shift+Tab before its first: the list decides where the
    // keyboard goes (event.accepted), or leaves the key to the focus chain.
    signal leaveForward(var event)
    signal leaveBackward(var event)

    // The keyboard on the tile's first stop (the card itself when narrow, "Details" when
    // wide) or its last ("Restock").
    function takeKeyboard(first) {
        if (!first) restockButton.forceActiveFocus(Qt.BacktabFocusReason)
        else if (wide) detailsButton.forceActiveFocus(Qt.TabFocusReason)
        else tile.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: wide ? 180 : body.implicitHeight
    activeFocusOnTab: !wide
    Keys.onReturnPressed: if (!wide) details()
    // Shift+Tab on the narrow card itself (its first stop).
    Keys.onBacktabPressed: (event) => {
        event.accepted = false
        if (!tile.wide) tile.leaveBackward(event)
    }

    // The narrow card opens the product; the action lies under the card, so its "Restock"
    // button takes its own clicks.
    MouseArea {
        anchors.fill: body
        enabled: !tile.wide
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.details()
    }
    PazunoCard {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        height: tile.wide ? tile.height : implicitHeight
        implicitHeight: column.implicitHeight + 28
        padding: 14
        semanticsLabel: tile.product.name

        // The wide tile is 180 tall: its rows sit close (the foot's gaps are its own
        // margins, the room left over goes above the divider), so "Restock" keeps the card's
        // padding under it.
        ColumnLayout {
            id: column
            width: parent.width
            height: tile.wide ? parent.height : implicitHeight
            spacing: tile.wide ? 0 : 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ProductPicture { source: tile.product.image; size: tile.wide ? 64 : 60; placeholderIcon: "inventory" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: tile.wide ? 1 : 3
                    RowLayout {
                        Layout.fillWidth: true
                        KitText {
                            Layout.fillWidth: true
                            text: tile.product.name
                            weight: Font.Bold
                            elide: Text.ElideRight
                            color: Theme.colors.textPrimary
                        }
                        StockPill { label: tile.product.badgeLabel; tone: tile.product.badgeTone }
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: tile.product.details
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                    }
                    PazunoMoney {
                        visible: tile.product.hasPrice
                        amount: tile.product.price
                        font.weight: Font.DemiBold
                    }
                    KitText {
                        visible: tile.wide
                        Layout.fillWidth: true
                        // One line that fits a tile (a tighter separator, a size smaller).
                        text: tile.product.quantityText + " · " + tile.product.restockText
                        textStyle: Theme.text.bodySmall
                        size: 13
                        font.family: Theme.moneyFamily
                        weight: Font.DemiBold
                        color: tile.product.outOfStock ? Theme.colors.danger : Theme.colors.textPrimary
                        elide: Text.ElideRight
                    }
                }
            }
            Item { visible: tile.wide; Layout.fillHeight: true }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: tile.wide ? 8 : 0
                implicitHeight: 1
                color: Theme.colors.border
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: tile.wide ? 6 : 0
                spacing: 8
                PazunoIcon {
                    visible: !tile.wide
                    name: "inventory"
                    size: 18
                    color: tile.product.outOfStock ? Theme.colors.danger : Theme.colors.warning
                }
                ColumnLayout {
                    visible: !tile.wide
                    Layout.fillWidth: true
                    spacing: 0
                    KitText {
                        Layout.fillWidth: true
                        objectName: "quantityLine"
                        text: tile.product.quantityText
                        font.family: Theme.moneyFamily
                        weight: Font.DemiBold
                        color: tile.product.outOfStock ? Theme.colors.danger : Theme.colors.textPrimary
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: tile.product.restockText
                        size: 12
                        font.family: Theme.moneyFamily
                        color: Theme.colors.textSecondary
                    }
                }
                Item { visible: tile.wide; Layout.fillWidth: true }
                CompactButton {
                    id: detailsButton
                    visible: tile.wide
                    objectName: "detailsButton"
                    Keys.onBacktabPressed: (event) => {
                        event.accepted = false
                        tile.leaveBackward(event)
                    }
                    kind: "text"
                    label: Kit.tr("Details", "Bayani")
                    onClicked: tile.details()
                }
                CompactButton {
                    id: restockButton
                    objectName: "restockButton"
                    Keys.onTabPressed: (event) => {
                        event.accepted = false
                        tile.leaveForward(event)
                    }
                    iconName: "cart_add"
                    label: Kit.tr("Restock", "Sake sayo")
                    onClicked: tile.restock()
                }
            }
        }
    }
    FocusFrame { shown: tile.Window.activeFocusItem === tile }
}
