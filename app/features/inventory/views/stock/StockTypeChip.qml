import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One of the two adjustment directions: filled in its light tone and labelled in its
// strong tone when chosen, a plain card otherwise. A button for the keyboard too.
// The label starts with the direction's sign ("+ Add stock"); the circled icon already
// draws that sign, so the text beside it leaves it out and the sign is seen once. The
// full label stays the chip's accessible name.
Rectangle {
    id: chip
    property string label
    property string iconName: "add_circle"
    readonly property string shownLabel: label.replace(/^[+\u2212]\s*/, "")
    property bool selected: false
    property color fill: Theme.colors.successSoft
    property color tone: Theme.colors.success
    signal tapped()

    implicitHeight: 52
    radius: 12
    color: selected ? fill : Theme.colors.surface
    border.width: selected ? 1.5 : 1
    border.color: selected ? tone : (activeFocus ? Theme.colors.brand : Theme.colors.border)
    activeFocusOnTab: true
    Behavior on color { ColorAnimation { duration: 200 } }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onSpacePressed: chip.tapped()
    Keys.onReturnPressed: chip.tapped()
    Keys.onEnterPressed: chip.tapped()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        PazunoIcon {
            objectName: "chipIcon"
            name: chip.iconName
            size: 20
            color: chip.selected ? chip.tone : Theme.colors.textMuted
        }
        KitText {
            objectName: "chipText"
            Layout.fillWidth: true
            text: chip.shownLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            color: chip.selected ? chip.tone : Theme.colors.textPrimary
            weight: chip.selected ? Font.Bold : Font.Medium
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { chip.forceActiveFocus(); chip.tapped() }
    }
}
