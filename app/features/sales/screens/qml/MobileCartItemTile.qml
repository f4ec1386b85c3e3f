import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// One cart line of the narrow till's cart sheet and of the narrow checkout: name and
// line total, price per selling unit, the stepper (one selling unit less or more per
// tap) and "Remove". Tapping the card (Enter or Space from the keyboard) opens the
// editor for the line while its product is loaded; the stepper's buttons also answer
// Enter and Space, and + and - work while the tile holds the focus. The tile is not a
// focus scope: Enter on the tile itself always means the tile, never a button in it.
Item {
    id: tile
    required property var line
    required property var till
    // Shared by the tiles of one list: the cart's lists are rebuilt on every change, so
    // the tile that was stepped gives the keyboard focus back to the same button.
    property QtObject focusMemory: null
    signal editRequested(string productId)

    function step(up, control) {
        if (focusMemory) {
            focusMemory.productId = tile.line.productId
            focusMemory.control = control
        }
        if (up) tile.till.increment(tile.line.productId)
        else tile.till.decrement(tile.line.productId)
    }
    Component.onCompleted: {
        if (!focusMemory || focusMemory.productId !== tile.line.productId) return
        const target = focusMemory.control === "decrease" ? decreaseButton
                     : focusMemory.control === "increase" ? increaseButton : tile
        focusMemory.productId = ""
        Qt.callLater(function () { target.forceActiveFocus() })
    }

    objectName: "cartTile " + line.productId
    implicitHeight: card.implicitHeight + 10
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: line.productName + ", " + line.label

    function edit() { if (tile.line.editable) tile.editRequested(tile.line.productId) }
    Keys.onReturnPressed: edit()
    Keys.onEnterPressed: edit()
    Keys.onSpacePressed: edit()
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Plus) { tile.step(true, "tile"); event.accepted = true }
        else if (event.key === Qt.Key_Minus) { tile.step(false, "tile"); event.accepted = true }
        else if (event.key === Qt.Key_Delete) { tile.till.removeLine(tile.line.productId); event.accepted = true }
    }

    component StepButton: KitIconButton {
        implicitWidth: 36
        implicitHeight: 36
        iconSize: 16
        color: Theme.colors.textSecondary
        focusPolicy: Qt.StrongFocus
    }

    PazunoCard {
        id: card
        width: parent.width
        implicitHeight: content.implicitHeight + 2 * padding
        padding: 12
        tappable: tile.line.editable
        onTapped: tile.edit()
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                KitText {
                    objectName: "tileName"
                    Layout.fillWidth: true
                    text: tile.line.productName
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PazunoMoney {
                    objectName: "tileTotal"
                    amount: tile.line.lineTotal
                    font.weight: Font.DemiBold
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                PazunoMoney {
                    amount: tile.line.unitPrice
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                }
                KitText {
                    Layout.fillWidth: true
                    text: " / " + tile.line.unit
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
            }
            RowLayout {
                Layout.fillWidth: true
                // The stepper: minus, the count with its unit, plus.
                Rectangle {
                    objectName: "stepper"
                    implicitWidth: stepRow.implicitWidth + 4
                    implicitHeight: stepRow.implicitHeight + 4
                    radius: Theme.ext.radiusMd
                    color: Theme.colors.surfaceMuted
                    border.color: Theme.colors.border
                    RowLayout {
                        id: stepRow
                        anchors.centerIn: parent
                        spacing: 2
                        StepButton {
                            id: decreaseButton
                            objectName: "decreaseButton"
                            iconName: "minus"
                            tooltip: Kit.tr("Decrease quantity", "Rage yawa")
                            onTapped: tile.step(false, "decrease")
                        }
                        KitText {
                            objectName: "stepperLabel"
                            Layout.minimumWidth: 32
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.line.label
                            weight: Font.Bold
                        }
                        StepButton {
                            id: increaseButton
                            objectName: "increaseButton"
                            iconName: "add"
                            tooltip: Kit.tr("Increase quantity", "Ƙara yawa")
                            onTapped: tile.step(true, "increase")
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                KitTextButton {
                    objectName: "removeButton"
                    label: Kit.tr("Remove", "Cire")
                    color: Theme.colors.danger
                    focusPolicy: Qt.StrongFocus
                    onTapped: tile.till.removeLine(tile.line.productId)
                }
            }
        }
    }
    KitFocusRing { shown: tile.activeFocus; radius: Theme.ext.cardRadius; anchors.bottomMargin: 10 }
}
