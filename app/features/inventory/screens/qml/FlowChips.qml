import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// Choice chips that wrap onto further lines; a chip equal to `selected` (ignoring case)
// shows selected.
Flow {
    id: chips
    property var options: []
    property string selected: ""
    signal picked(string option)
    spacing: 8
    Repeater {
        model: chips.options
        AbstractButton {
            id: chip
            required property string modelData
            readonly property bool isSelected: modelData.toLowerCase() === chips.selected.toLowerCase()
            objectName: "chip-" + modelData
            implicitHeight: 36
            implicitWidth: chipText.implicitWidth + 28
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: chips.picked(modelData)
            background: Rectangle {
                radius: 18
                color: chip.isSelected ? Theme.scheme.primary : Theme.colors.surface
                border.width: chip.visualFocus ? 2 : 1
                border.color: chip.visualFocus || chip.isSelected ? Theme.scheme.primary : Theme.colors.border
            }
            contentItem: KitText {
                id: chipText
                text: chip.modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                weight: Font.DemiBold
                color: chip.isSelected ? Theme.scheme.onPrimary : Theme.colors.textPrimary
            }
        }
    }
}
