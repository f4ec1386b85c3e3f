import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The reason suggestions of the chosen direction; the one equal to the reason field is
// shown selected, and choosing a chip writes its text into the field.
Flow {
    id: chips
    property var controller
    property var suggestions: []
    signal chosen(string text)
    spacing: 8

    Repeater {
        model: chips.suggestions
        Rectangle {
            id: chip
            required property string modelData
            readonly property bool selected: chips.controller.reasonText.trim() === modelData
            objectName: "reason-" + modelData
            implicitWidth: chipLabel.implicitWidth + 24
            implicitHeight: 34
            radius: 17
            color: selected ? Theme.colors.brand : Theme.colors.surface
            border.width: 1
            border.color: selected ? Theme.colors.brand : (activeFocus ? Theme.colors.brand : Theme.colors.border)
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: modelData
            Keys.onSpacePressed: chips.chosen(modelData)
            Keys.onReturnPressed: chips.chosen(modelData)
            KitText {
                id: chipLabel
                anchors.centerIn: parent
                text: chip.modelData
                textStyle: Theme.text.labelMedium
                weight: Font.DemiBold
                color: chip.selected ? Theme.colors.onBrand : Theme.colors.textMuted
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: chips.chosen(chip.modelData)
            }
        }
    }
}
