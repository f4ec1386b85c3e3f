import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// One product of the wide inventory list: picture, name with category and SKU, stock
// pill and text, selling price, and (for managers) the adjust and edit buttons.
FocusScope {
    id: row
    required property var product
    property bool canManage: false
    signal open()
    signal edit()
    signal adjust()

    implicitHeight: 84

    // A button's page (adjust, edit) comes back to the row itself: the keyboard is on the
    // product again, where Enter opens it and Tab reaches its buttons.
    function act(action) {
        const focused = row.Window.activeFocusItem
        if (focused && focused !== row) focused.focus = false
        actions.focus = false
        row.forceActiveFocus()
        action()
    }
    // The list hands this row to another product: no keyboard focus stays with it or with
    // one of its buttons, so the next Tab onto the row lands on the row itself.
    function forget() {
        if (actions.item) actions.item.forget()
        actions.focus = false
        row.focus = false
    }
    activeFocusOnTab: true
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()

    // The open action lies under the card, so the row's buttons take their own clicks.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.open()
    }
    // The card as the kit's card draws one without actions of its own (the row's open
    // action lies beneath): a soft shadow 2 below and the bordered surface. Drawn here in
    // two rectangles, as a list creates rows while it scrolls.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: Theme.ext.cardRadius
        color: Kit.alpha(Theme.scheme.shadow, 0.03)
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.ext.cardRadius
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        Accessible.role: Accessible.Button
        Accessible.name: row.product.name
        RowLayout {
            id: columns
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16
            // Product, stock and price share the free width 3 : 2 : 2.
            readonly property real share: Math.max(0, width - 52 - 128 - 4 * spacing) / 7
            ProductPicture {
                source: row.product.image
                size: 52
            }
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: columns.share * 3
                spacing: 2
                KitText {
                    objectName: "productName"
                    Layout.fillWidth: true
                    text: row.product.name
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                }
                // The category and the SKU take the width they need within the column,
                // each ending in an ellipsis where the column is too narrow for both. Their
                // widths are whole pixels, as the layout gives them: a text given its
                // fractional width rounded down would end in an ellipsis for a fraction.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    visible: row.product.category !== "" || row.product.sku !== ""
                    KitText {
                        objectName: "productCategory"
                        visible: row.product.category !== ""
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        text: row.product.category + (row.product.sku !== "" ? " · " : "")
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitText {
                        objectName: "productSku"
                        visible: row.product.sku !== ""
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        text: "SKU " + row.product.sku
                        textStyle: Theme.text.bodySmall
                        font.family: Theme.moneyFamily
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: columns.share * 2
                spacing: 4
                StockPill { label: row.product.badgeLabel; tone: row.product.badgeTone }
                KitText {
                    objectName: "stockText"
                    Layout.fillWidth: true
                    text: row.product.stockText
                    textStyle: Theme.text.bodySmall
                    font.family: Theme.moneyFamily
                    weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
            }
            Item {
                Layout.fillWidth: false
                Layout.preferredWidth: columns.share * 2
                implicitHeight: 24
                PazunoMoney {
                    objectName: "priceCell"
                    visible: row.product.hasPrice
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // Elided within its cell, however large the figure.
                    width: Math.min(implicitWidth, parent.width)
                    horizontalAlignment: Text.AlignRight
                    amount: row.product.price
                    font.weight: Font.DemiBold
                }
                KitText {
                    visible: !row.product.hasPrice
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "—"
                    color: Theme.colors.textMuted
                }
            }
            RowLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: 128
                spacing: 0
                Item { Layout.fillWidth: true }
                // The adjust and edit buttons, made only for those who manage the shop.
                Loader {
                    id: actions
                    active: row.canManage
                    visible: active
                    sourceComponent: Row {
                        function forget() {
                            adjustButton.focus = false
                            editButton.focus = false
                        }
                        KitIconButton {
                            id: adjustButton
                            objectName: "adjustButton"
                            iconName: "tune"
                            tooltip: Kit.tr("Adjust stock", "Gyara yawan kaya")
                            focusPolicy: Qt.StrongFocus
                            onTapped: row.act(row.adjust)
                        }
                        KitIconButton {
                            id: editButton
                            objectName: "editButton"
                            iconName: "edit"
                            tooltip: Kit.tr("Edit product", "Gyara kaya")
                            focusPolicy: Qt.StrongFocus
                            onTapped: row.act(row.edit)
                        }
                    }
                }
                PazunoIcon { name: "chevron_right"; size: 20; color: Theme.colors.textMuted }
            }
        }
    }
    FocusFrame { shown: row.Window.activeFocusItem === row }
}
