import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Where the user heard of the product: "Prefer not to say" (the field then shows its hint),
// then every source. `value` is the chosen source's wire text ("" for none);
// `changed(value)` reports a choice.
ColumnLayout {
    id: dropdown
    property string value: ""
    property var options: []  // {value, label}
    readonly property var items: [{ value: "", label: qsTr("Prefer not to say") }].concat(options)
    property string hint: qsTr("Choose an answer")
    signal changed(string value)

    spacing: 4
    KitText {
        text: qsTr("How did you hear about us? (optional)")
        textStyle: Theme.data.input.label
        color: box.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
    }
    ComboBox {
        id: box
        indicator: KitComboArrow {}
        rightPadding: 40
        objectName: "acquisitionBox"
        Layout.fillWidth: true
        implicitHeight: 48
        model: dropdown.items
        textRole: "label"
        currentIndex: Math.max(0, dropdown.items.findIndex(i => i.value === dropdown.value))
        displayText: dropdown.value === "" ? dropdown.hint : currentText
        onActivated: (index) => dropdown.changed(dropdown.items[index].value)
        leftPadding: 16 + 20 + 8 + 4  // where a text field's text starts
        delegate: ItemDelegate {
            required property int index
            required property var modelData
            width: box.width
            highlighted: box.highlightedIndex === index
            contentItem: KitText { text: modelData.label; textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary; elide: Text.ElideRight }
            background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
        }
        contentItem: KitText {
            objectName: "dropdownText"
            text: box.displayText
            textStyle: Theme.text.bodyMedium
            color: dropdown.value === "" ? Theme.colors.textMuted : Theme.colors.textPrimary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 10
            color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
            border.width: box.activeFocus ? 1.5 : 1
            border.color: box.activeFocus ? Theme.colors.brand : Theme.colors.border
            PazunoIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "campaign"; size: 20; color: Theme.colors.textMuted }
        }
        popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
    }
}
