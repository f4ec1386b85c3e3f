import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// One status pill: fully rounded, its label in semibold. Selected: filled and outlined
// in the primary colour, the label on it; else the surface, the border colour and the
// secondary text colour. Colour changes take 200 ms. Space or Enter chooses it.
AbstractButton {
    id: pill
    property string label
    property bool selected: false

    implicitHeight: 36
    implicitWidth: labelText.implicitWidth + 32
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    checkable: false
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: height / 2
        color: pill.selected ? Theme.colors.brand : Theme.colors.surface
        border.width: 1
        border.color: pill.selected ? Theme.colors.brand : Theme.colors.border
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
        KitFocusRing { shown: pill.visualFocus; inset: -3; radius: height / 2 + 3 }
    }
    contentItem: KitText {
        id: labelText
        text: pill.label
        textStyle: Theme.text.labelLarge
        weight: Font.DemiBold
        color: pill.selected ? Theme.colors.onBrand : Theme.colors.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
