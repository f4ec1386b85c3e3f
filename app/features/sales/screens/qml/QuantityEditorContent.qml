import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// How much of one product goes into the cart, in which selling unit and at which
// price. It opens holding the keys itself, whatever the product: a digit starts the count
// (replacing the 1 it opened with), + and - step it, Enter confirms; the price is reached
// by Tab or a click. Opened through PazunoSheets.showPazunoAdaptiveSheet: a dialog at
// most 480 wide from 720 up (inDialog), a bottom sheet below. Every rule and text comes from
// its QuantityEditorController, one per opening; confirming hands the line to the till.
FocusScope {
    id: editor
    property string productId: ""
    // Editing the product's cart line instead of adding.
    property bool editLine: false
    property bool inDialog: true
    property var sheet: null
    readonly property alias controller: controller
    // The total and the confirming button: the dialog keeps them in view under the fields.
    readonly property Item actions: foot

    implicitWidth: 480
    implicitHeight: column.implicitHeight + (inDialog ? 0 : 32)
    focus: true

    function close() { if (sheet) sheet.finish(undefined) }
    function confirm() { controller.submit() }

    QuantityEditorController {
        id: controller
        onCloseRequested: if (editor.sheet) editor.sheet.finish(true)
    }
    Component.onCompleted: if (productId !== "") controller.open(productId, editLine)

    // The fields show what the controller holds (its writes: a step, a preset, a unit's
    // default price); typing goes to the controller first, so they agree after an edit.
    property bool focusPlaced: false
    Connections {
        target: controller
        function onChanged() {
            if (priceField.text !== controller.priceText) priceField.text = controller.priceText
            if (quantityField.text !== controller.quantityText) quantityField.text = controller.quantityText
            if (controller.ready && !editor.focusPlaced) {
                editor.focusPlaced = true
                // A field the cashier moved to while the product loaded (Tab to the quantity,
                // already typing) keeps the keys; the price field, where the dialog puts them
                // as it opens on its first field, does not.
                const current = editor.Window.activeFocusItem
                if (current && current !== priceField.input) {
                    for (let item = current; item; item = item.parent)
                        if (item === editor) return
                }
                // Every product opens the same way, sold in one unit or several: the editor
                // itself holds the keys with no field chosen, so a digit typed starts the count
                // ("3, Enter" adds 3 at the default price) and never lands after the price.
                // The field lets go first: a scope asked for the keys leaves them with the
                // item inside it that has them.
                if (current === priceField.input) priceField.input.focus = false
                editor.forceActiveFocus()
            }
        }
    }

    // Enter anywhere in the editor, a field's included (a field passes the key on once it
    // has taken the text), is one confirm; the controller takes one per opening.
    Keys.onReturnPressed: editor.confirm()
    Keys.onEnterPressed: editor.confirm()
    Keys.onEscapePressed: editor.close()
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Plus) { controller.increment(); event.accepted = true }
        else if (event.key === Qt.Key_Minus) { controller.decrement(); event.accepted = true }
        else if (controller.ready && editor.isDigitKey(event)) {
            // No field holds the keyboard (a field takes its own digits): the digit starts
            // the count, as if Tab had gone into it, so "3, Enter" adds 3.
            quantityField.takeKeyboard()
            quantityField.text = event.text
            quantityField.input.cursorPosition = quantityField.text.length
            editor.countTyped(event.text)
            event.accepted = true
        }
    }
    function isDigitKey(event) {
        const held = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
        return !held && event.text.length === 1 && event.text >= "0" && event.text <= "9"
    }
    // A count typed into the quantity field: what its filter keeps goes to the controller.
    function countTyped(typed) {
        const kept = controller.filterQuantityText(typed)
        if (kept !== typed) quantityField.text = kept
        controller.onQuantityChanged(kept)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: editor.inDialog ? 0 : 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            KitText {
                objectName: "editorTitle"
                Layout.fillWidth: true
                text: controller.title
                textStyle: Theme.text.titleLarge
                weight: Font.Bold
            }
            KitIconButton {
                objectName: "editorClose"
                visible: editor.inDialog
                iconName: "close"
                tooltip: Kit.tr("Close", "Rufe")
                onTapped: editor.close()
            }
        }
        KitText {
            objectName: "editorProduct"
            Layout.fillWidth: true
            text: controller.productName
            textStyle: Theme.text.titleMedium
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            visible: controller.showsUnitChoice
            Layout.fillWidth: true
            spacing: 4
            KitText { text: "Selling unit"; textStyle: Theme.data.input.label; color: Theme.colors.textSecondary }
            ComboBox {
                id: unitChoice
                indicator: KitComboArrow {}
                rightPadding: 40
                popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
                objectName: "unitChoice"
                Layout.fillWidth: true
                model: controller.unitChoices
                textRole: "label"
                valueRole: "name"
                currentIndex: {
                    const choices = controller.unitChoices
                    for (let i = 0; i < choices.length; ++i)
                        if (choices[i].name === controller.selectedUnit) return i
                    return -1
                }
                onActivated: function (index) { controller.onUnitChanged(controller.unitChoices[index].name) }
                delegate: ItemDelegate {
                    required property int index
                    required property var modelData
                    width: unitChoice.width
                    highlighted: unitChoice.highlightedIndex === index
                    contentItem: KitText { text: modelData.label; color: Theme.colors.textPrimary; elide: Text.ElideRight }
                    background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
                }
                implicitHeight: 48
                background: Rectangle {
                    radius: 10
                    color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
                    border.width: 1
                    border.color: unitChoice.activeFocus ? Theme.colors.brand : Theme.colors.border
                }
                contentItem: KitText {
                    leftPadding: 16
                    text: unitChoice.displayText
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                }
            }
        }

        PazunoTextField {
            id: priceField
            objectName: "priceField"
            Layout.fillWidth: true
            label: controller.priceLabel
            helpText: controller.defaultPriceHint
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: function () { return controller.priceError }
            validated: true
            // Reached by Tab or a click, its text is selected: a price typed replaces the old.
            selectsOnEveryFocus: true
            onEdited: function (typed) {
                const kept = controller.filterPriceText(typed)
                if (kept !== typed) priceField.text = kept
                controller.onPriceChanged(kept)
            }
            suffix: Component {
                KitIconButton {
                    objectName: "priceReset"
                    visible: controller.showsPriceReset
                    iconName: "refresh"
                    iconSize: 18
                    tooltip: "Reset to default price"
                    onTapped: controller.resetPrice()
                }
            }
        }

        // The quantity box and its −/+ steps: one height (48), level with each other; the
        // label above the row and any message below it leave the three aligned.
        KitText {
            Layout.bottomMargin: -8
            text: controller.quantityLabel
            textStyle: Theme.data.input.label
            color: quantityField.input.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            QuantityStepButton {
                objectName: "minusButton"
                Layout.alignment: Qt.AlignTop
                iconName: "minus"
                tooltip: Kit.tr("One less", "Rage daya")
                enabled: controller.canDecrement
                onTapped: controller.decrement()
            }
            PazunoTextField {
                id: quantityField
                objectName: "quantityField"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: function () { return controller.quantityError }
                validated: true
                input.horizontalAlignment: TextInput.AlignHCenter
                input.font.bold: true
                input.font.pixelSize: 22
                onEdited: function (typed) { editor.countTyped(typed) }
            }
            QuantityStepButton {
                objectName: "plusButton"
                Layout.alignment: Qt.AlignTop
                iconName: "add"
                tooltip: Kit.tr("One more", "Kara daya")
                enabled: controller.canIncrement
                onTapped: controller.increment()
            }
        }

        Flickable {
            id: presetStrip
            visible: controller.presets.length > 0
            Layout.fillWidth: true
            // Room for a chip's focus ring inside the clip.
            Layout.leftMargin: -4
            Layout.rightMargin: -4
            implicitHeight: chips.implicitHeight + 8
            contentWidth: chips.implicitWidth + 8
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            Row {
                id: chips
                x: 4
                y: 4
                spacing: 8
                Repeater {
                    model: controller.presets
                    // A preset is a button: Tab reaches it, Space, Enter or a click sets it.
                    delegate: AbstractButton {
                        id: chip
                        required property var modelData
                        objectName: "preset " + modelData.label
                        readonly property bool chipEnabled: modelData.enabled
                        enabled: chipEnabled
                        focusPolicy: Qt.StrongFocus
                        implicitWidth: chipLabel.implicitWidth + 24
                        implicitHeight: 34
                        Accessible.name: modelData.label
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onActiveFocusChanged: if (activeFocus) presetStrip.contentX = Math.max(0,
                            Math.min(x - 8, presetStrip.contentWidth - presetStrip.width))
                        onClicked: controller.setUnitQuantity(modelData.count)
                        background: Rectangle {
                            radius: 17
                            color: chip.modelData.selected ? Theme.colors.successSoft : Theme.colors.surfaceMuted
                            border.color: chip.modelData.selected ? Theme.colors.brand : Theme.colors.border
                            KitFocusRing { shown: chip.visualFocus; inset: -3; radius: 20 }
                        }
                        contentItem: Item {
                            KitText {
                                id: chipLabel
                                anchors.centerIn: parent
                                text: (chip.modelData.selected ? "✓ " : "") + chip.modelData.label
                                weight: chip.modelData.selected ? Font.Bold : Font.Normal
                                color: chip.modelData.selected ? Theme.colors.success
                                     : chip.modelData.enabled ? Theme.colors.textPrimary : Theme.colors.textMuted
                            }
                        }
                    }
                }
            }
        }
        KitText {
            objectName: "baseEquivalent"
            visible: controller.baseEquivalentText !== ""
            text: controller.baseEquivalentText
            color: Theme.colors.textSecondary
        }
        KitText {
            objectName: "stockLine"
            text: controller.stockText
            color: controller.exceedsStock ? Theme.colors.danger : Theme.colors.textSecondary
        }
        // The total and the confirming button: the dialog keeps them in view together,
        // under the fields, so the total the cashier confirms is always shown.
        ColumnLayout {
            id: foot
            objectName: "editorFoot"
            Layout.fillWidth: true
            spacing: 12
            PazunoTotalRow {
                objectName: "editorTotal"
                Layout.fillWidth: true
                label: "Total"
                amount: controller.lineTotal
            }
            PazunoButton {
                id: submitButton
                objectName: "submitButton"
                Layout.fillWidth: true
                label: controller.submitLabel
                enabled: controller.canSubmit
                onTapped: editor.confirm()
            }
        }
    }

    // A −/+ step beside the quantity box: a 48 square icon button in the field's frame.
    component QuantityStepButton: KitIconButton {
        implicitWidth: 48
        implicitHeight: 48
        iconSize: 22
        color: Theme.colors.brand
        background: Rectangle {
            radius: 10
            color: parent.down ? Kit.alpha(Theme.colors.brand, 0.12)
                 : parent.hovered ? Kit.alpha(Theme.colors.brand, 0.06) : "transparent"
            border.width: 1.5
            border.color: parent.enabled ? Theme.colors.brand : Theme.colors.border
            KitFocusRing { shown: parent.parent.visualFocus; inset: -3; radius: 13 }
        }
    }
}
