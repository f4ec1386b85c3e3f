import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One cart line of the wide checkout panel: the product, its price per selling unit
// times the count ("₦900 × 2.5 Cartons"), the line total and "Remove". Tapping the card
// (or Enter/Space while it has the keyboard focus) edits the line; Delete removes it.
// `line` is a cart line map of TillState.
FocusScope {
    id: card
    required property var line
    signal edit()
    signal remove()

    implicitHeight: frame.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: line.productName
    Keys.onReturnPressed: card.edit()
    Keys.onEnterPressed: card.edit()
    Keys.onSpacePressed: card.edit()
    Keys.onDeletePressed: card.remove()

    // The edit tap lies under the card, so "Remove" takes its own clicks.
    MouseArea {
        anchors.fill: frame
        cursorShape: Qt.PointingHandCursor
        onClicked: card.edit()
    }
    PazunoCard {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        padding: 12
        borderColor: card.activeFocus ? Theme.colors.brand : Theme.colors.border
        semanticsLabel: card.line.productName
        implicitHeight: row.implicitHeight + 24

        RowLayout {
            id: row
            // The product's name keeps at least this much; past it the figures take what
            // they need and the name gives way (it elides).
            readonly property real nameRoom: 96
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: Theme.ext.radiusSm
                color: Kit.alpha(Theme.colors.brand, 0.12)
                PazunoIcon { anchors.centerIn: parent; name: "shopping_bag"; size: 20; color: Theme.colors.brand }
            }
            ColumnLayout {
                id: nameColumn
                // The rest of the row, whatever the name's length.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: row.nameRoom
                spacing: 2
                KitText {
                    Layout.fillWidth: true
                    text: card.line.productName
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                }
                // The price and the count on one line when both fit whole; otherwise the
                // count goes under the price. The price is drawn smaller only when it
                // does not fit the line alone.
                Flow {
                    id: priceLine
                    Layout.fillWidth: true
                    PazunoMoney {
                        id: linePrice
                        objectName: "linePrice"
                        width: Math.min(implicitWidth, priceLine.width)
                        amount: card.line.unitPrice
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        fit: true
                    }
                    KitText {
                        objectName: "lineCount"
                        width: Math.min(implicitWidth, priceLine.width)
                        text: " × " + card.line.countText
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            ColumnLayout {
                id: figures
                // The line total whole: its own width, up to what the name leaves; past
                // that it is drawn smaller.
                readonly property real room: Math.max(80, row.width - 40 - 2 * row.spacing - row.nameRoom)
                Layout.minimumWidth: Math.min(implicitWidth, room)
                Layout.maximumWidth: room
                spacing: 2
                PazunoMoney {
                    objectName: "lineTotal"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    amount: card.line.lineTotal
                    font.weight: Font.DemiBold
                    fit: true
                }
                KitTextButton {
                    objectName: "removeLine"
                    Layout.alignment: Qt.AlignRight
                    label: Kit.tr("Remove", "Cire")
                    color: Theme.colors.danger
                    textStyle: Theme.text.labelSmall
                    onTapped: card.remove()
                }
            }
        }
    }
}
