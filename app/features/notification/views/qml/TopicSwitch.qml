import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// The on/off switch of a topic row, drawn with the theme's colours. Space, Enter or a
// click flips it through `toggled`; the owner decides the new state.
AbstractButton {
    id: control
    property bool on: false
    signal toggled()

    implicitWidth: 48
    implicitHeight: 28
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: on
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: toggled()

    background: Rectangle {
        radius: height / 2
        color: control.on ? Theme.colors.brand : Theme.colors.border
        Behavior on color { ColorAnimation { duration: 120 } }
        KitFocusRing { shown: control.visualFocus; radius: height / 2; inset: -3 }
    }
    contentItem: Item {
        Rectangle {
            width: 22
            height: 22
            radius: 11
            y: (parent.height - height) / 2
            x: control.on ? parent.width - width - 3 : 3
            // Off: the kit switch's thumb, seen on the track in both themes.
            color: control.on ? Theme.colors.onBrand : Theme.colors.textMuted
            border.width: 1
            border.color: Kit.alpha(Theme.colors.textPrimary, 0.12)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
