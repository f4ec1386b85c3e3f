import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// A text button whose tap area is the button itself. Focused, it is pressed by Space and
// by Return or Enter: one press, one action, and the key stops here.
AbstractButton {
    id: button
    property string label
    property color color: Theme.colors.brand
    property var textStyle: Theme.text.labelLarge
    property int weight: Font.DemiBold
    property real minimumHeight: 0
    // An icon before the label, in the label's colour ("" for none).
    property string iconName: ""
    signal tapped()

    horizontalPadding: 12
    verticalPadding: 0
    hoverEnabled: true
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(minimumHeight, contentItem.implicitHeight + topPadding + bottomPadding)
    Accessible.name: label
    onClicked: tapped()
    Keys.onReturnPressed: (event) => button.pressedByKey(event)
    Keys.onEnterPressed: (event) => button.pressedByKey(event)
    // Plain Return or Enter only: with Ctrl, Alt or Shift the key is a shortcut of the
    // page's (Ctrl+Enter completes a sale) and not the button's.
    function pressedByKey(event) {
        if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier) {
            event.accepted = false
            return
        }
        event.accepted = true
        if (button.enabled && !event.isAutoRepeat) button.clicked()
    }

    background: Rectangle {
        radius: Theme.ext.radiusSm
        color: Kit.alpha(button.color, button.down ? 0.14 : (button.hovered ? 0.08 : 0))
        KitFocusRing { shown: button.visualFocus }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            PazunoIcon {
                visible: button.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 18
                color: button.enabled ? button.color : Theme.colors.textMuted
            }
            KitText {
                objectName: "textButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textStyle: button.textStyle
                weight: button.weight
                color: button.enabled ? button.color : Theme.colors.textMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
