import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A themed drop-down of {value, label} entries in a bordered box, with a leading icon
// and a down chevron. `currentIndex` -1 shows the placeholder; `chosen(value)` reports
// a choice. Keyboard: Tab reaches it, Space or Enter opens it, arrows pick.
ComboBox {
    id: box
    property var entries: []
    property string iconName: "filter"
    property string placeholder: ""
    property string accessibleName: ""
    signal chosen(string value)

    implicitHeight: 48
    model: entries.length
    displayText: currentIndex >= 0 && currentIndex < entries.length ? entries[currentIndex].label
                                                                      : placeholder
    onActivated: (index) => chosen(entries[index].value)
    Accessible.name: accessibleName !== "" ? accessibleName : displayText
    leftPadding: 12
    rightPadding: 40

    delegate: ItemDelegate {
        required property int index
        width: box.width
        highlighted: box.highlightedIndex === index
        contentItem: KitText {
            text: box.entries[index] ? box.entries[index].label : ""
            textStyle: Theme.text.bodyMedium
            weight: index === box.currentIndex ? Font.DemiBold : Font.Normal
            color: Theme.colors.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
    }
    contentItem: RowLayout {
        spacing: 8
        PazunoIcon { name: box.iconName; size: 18; color: Theme.colors.textSecondary }
        KitText {
            objectName: "dropdownText"
            Layout.fillWidth: true
            text: box.displayText
            textStyle: Theme.text.bodyMedium
            lineHeight: 1
            color: box.enabled ? (box.currentIndex < 0 ? Theme.colors.textMuted : Theme.colors.textPrimary)
                               : Theme.colors.textMuted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    indicator: PazunoIcon {
        x: box.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        name: "expand_more"
        size: 20
        color: box.enabled ? Theme.colors.textSecondary : Theme.colors.textMuted
    }
    background: Rectangle {
        radius: 10
        color: Theme.data.input.filled ? Theme.data.input.fill : Theme.colors.surface
        border.width: box.visualFocus ? 2 : 1
        border.color: box.visualFocus ? Theme.colors.brand : Theme.colors.border
    }
    popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
}
