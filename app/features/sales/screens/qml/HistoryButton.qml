import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A compact button of the history's bars and footers: "filled" in the brand colour,
// "tonal" on a soft background, or "text".
AbstractButton {
    id: button
    property string label: ""
    property string iconName: ""
    property string kind: "filled"

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 24
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    readonly property color foreground: !enabled ? Theme.colors.textMuted
        : kind === "filled" ? Theme.colors.onBrand : Theme.colors.brand

    background: Rectangle {
        radius: 10
        color: button.kind === "filled" ? (button.enabled ? Theme.colors.brand : Theme.colors.surfaceMuted)
             : button.kind === "tonal" ? Kit.alpha(Theme.colors.brand, button.down ? 0.2 : 0.1)
             : Kit.alpha(Theme.colors.brand, button.down ? 0.12 : (button.hovered ? 0.06 : 0))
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
            PazunoIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.foreground
            }
            KitText {
                text: button.label
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: button.foreground
            }
        }
    }
}
