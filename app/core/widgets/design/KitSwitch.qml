import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The kit's on/off switch: a Switch (Space flips it, `checked` and `toggled` as usual;
// Enter and Return flip it too) drawn in the theme's colours: the brand track when on,
// the border colour when off, with the focus ring.
Switch {
    id: control
    padding: 0
    spacing: 0
    implicitWidth: 48
    implicitHeight: 28
    hoverEnabled: true
    Keys.onReturnPressed: { toggle(); toggled() }
    Keys.onEnterPressed: { toggle(); toggled() }

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 48
        implicitHeight: 28
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? Theme.colors.brand : Theme.colors.border
        opacity: control.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: 120 } }
        KitFocusRing { shown: control.visualFocus; radius: height / 2; inset: -3 }
        // Off, the thumb is the muted text colour, seen on the border-coloured track in
        // both themes (the surface colour vanished on it).
        Rectangle {
            objectName: "switchThumb"
            width: 22
            height: 22
            radius: 11
            y: 3
            x: control.checked ? parent.width - width - 3 : 3
            color: control.checked ? Theme.colors.onBrand : Theme.colors.textMuted
            border.width: 1
            border.color: Kit.alpha(Theme.colors.textPrimary, 0.12)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
}
