import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// A filled button in the danger colour, 54 high, with the delete-forever icon; busy, it
// shows a spinner and ignores presses.
AbstractButton {
    id: button
    property string label
    property bool busy: false
    property string iconName: "delete_forever"
    // The fill and the colour of the label and icon (the danger colours unless given).
    property color fill: Theme.colors.danger
    property color foreground: Theme.scheme.onError
    signal tapped()

    implicitHeight: 54
    implicitWidth: 240
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    onClicked: if (!busy) tapped()
    Keys.onReturnPressed: if (!busy) tapped()
    Keys.onEnterPressed: if (!busy) tapped()

    background: Rectangle {
        radius: 12
        color: button.down ? Qt.darker(button.fill, 1.1) : button.fill
        KitFocusRing { shown: button.visualFocus; inset: -3; radius: 15 }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            PazunoIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 20
                color: button.foreground
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: button.foreground
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 20; height: 20
            contentItem: ProgressArc { color: button.foreground }
        }
    }
}
