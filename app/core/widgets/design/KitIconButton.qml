import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// A compact icon button with a tooltip. Focused, it is pressed by Space (the
// platform's button key) and by Enter or Return; the key stops here, so a row or card
// around the button does not also act on it.
AbstractButton {
    id: button
    property string iconName: "info"
    property color color: Theme.colors.textPrimary
    property real iconSize: 20
    property string tooltip: ""
    property bool busy: false
    signal tapped()

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: tapped()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    // The tooltip and the busy arc are made when they are wanted: a list of rows holds
    // many of these buttons, and each would carry a popup and a turning arc otherwise.
    Loader {
        active: button.hovered && button.tooltip !== ""
        sourceComponent: KitToolTip { parent: button; wanted: true; text: button.tooltip; delay: 500 }
    }

    background: Rectangle {
        radius: width / 2
        color: Kit.alpha(Theme.colors.textPrimary, button.down ? 0.10 : (button.hovered ? 0.05 : 0))
        KitFocusRing { shown: button.visualFocus; radius: width / 2 }
    }
    contentItem: Item {
        PazunoIcon {
            visible: !button.busy
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.enabled ? button.color : Theme.colors.textMuted
        }
        Loader {
            active: button.busy
            anchors.centerIn: parent
            sourceComponent: ProgressArc {
                width: 20; height: 20
                strokeWidth: 2
                color: Theme.colors.brand
            }
        }
    }
}
