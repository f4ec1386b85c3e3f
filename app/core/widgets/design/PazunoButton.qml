import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design

// The full-width action button of forms, dialogs and action bars. Disabled while
// loading and when no action is connected (`hasAction` false). Focused, it is pressed by
// Space (the platform's button key) and by Return or Enter: one press, one action (a
// held key's repeats do nothing), and the key stops here.
AbstractButton {
    id: button
    property string label
    property bool loading: false
    property bool outlined: false
    property string iconName: ""
    // The icon after the label (a forward arrow) instead of before it.
    property bool iconAfter: false
    property bool hasAction: true
    // A destructive action (delete, remove, sign out everywhere): the theme's danger
    // colour instead of the brand's.
    property bool destructive: false
    readonly property color accent: destructive ? Theme.colors.danger : Theme.colors.brand
    property real buttonHeight: 54
    signal tapped()

    enabled: hasAction && !loading
    implicitHeight: buttonHeight
    // Stretches across its parent: give it a width, anchors or Layout.fillWidth.
    implicitWidth: 240
    Layout.fillWidth: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    onClicked: if (enabled) tapped()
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

    readonly property color foreground: !button.enabled && !button.loading
        ? Theme.colors.textMuted
        : (outlined ? button.accent : (destructive ? Theme.scheme.onError : Theme.colors.onBrand))

    background: Rectangle {
        radius: Theme.ext.radiusSm
        color: button.outlined ? "transparent"
             : (button.enabled || button.loading ? button.accent : Theme.colors.border)
        border.width: button.outlined ? 1.5 : 0
        border.color: button.enabled || button.loading ? button.accent : Theme.colors.border
        opacity: button.down ? 0.85 : 1.0
        KitFocusRing { shown: button.visualFocus; inset: -3; radius: Theme.ext.radiusSm + 3 }
    }

    contentItem: Item {
        implicitHeight: 24
        ProgressArc {
            objectName: "buttonBusy"
            anchors.centerIn: parent
            visible: button.loading
            width: 22; height: 22
            strokeWidth: 2.5
            color: button.foreground
        }
        Row {
            visible: !button.loading && button.iconName !== ""
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            layoutDirection: button.iconAfter ? Qt.RightToLeft : Qt.LeftToRight
            PazunoIcon {
                name: button.iconName; size: 18; color: button.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                width: Math.min(implicitWidth, button.availableWidth - 26)
                text: button.label
                textStyle: Theme.text.labelLarge
                size: 14; weight: Font.DemiBold
                color: button.foreground
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        KitText {
            visible: !button.loading && button.iconName === ""
            anchors.fill: parent
            text: button.label
            textStyle: Theme.text.labelLarge
            size: 14; weight: Font.DemiBold
            color: button.foreground
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
        }
    }
}
