import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A compact button of app bars, tiles and rows: filled in the brand colour, outlined,
// tonal (the warning or another accent on its soft background) or plain text.
AbstractButton {
    id: button
    property string label: ""
    property string iconName: ""
    // "filled", "outlined", "tonal", "text"
    property string kind: "filled"
    property color accent: Theme.colors.brand
    property color tonalBackground: Theme.colors.surfaceMuted
    property bool danger: false
    readonly property color tone: danger ? Theme.colors.danger : accent

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 24
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 10
        color: button.kind === "filled" ? (button.enabled ? button.tone : Theme.colors.surfaceMuted)
             : button.kind === "tonal" ? button.tonalBackground
             : Kit.alpha(button.tone, button.down ? 0.12 : (button.hovered ? 0.06 : 0))
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: button.tone
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 13
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.brand
            visible: button.visualFocus
        }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            readonly property color fg: button.kind === "filled" ? Theme.colors.onBrand : button.tone
            PazunoIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: row.fg
            }
            KitText {
                visible: button.label !== ""
                text: button.label
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: row.fg
            }
        }
    }
}
