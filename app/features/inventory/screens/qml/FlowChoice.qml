import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A full-width choice card of the product question flow.
AbstractButton {
    id: choice
    property string label: ""
    property string detail: ""
    property string iconName: ""
    property bool selected: false
    implicitHeight: row.implicitHeight + 32
    focusPolicy: Qt.StrongFocus
    checkable: false
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: 14
        color: choice.selected ? Kit.alpha(Theme.scheme.primary, 0.08) : Theme.colors.surface
        border.width: choice.visualFocus || choice.selected ? 2 : 1
        border.color: choice.visualFocus || choice.selected ? Theme.scheme.primary : Theme.colors.border
    }
    contentItem: Item {
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14
            PazunoIcon { visible: choice.iconName !== ""; name: choice.iconName; size: 22; color: Theme.scheme.primary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { Layout.fillWidth: true; text: choice.label; weight: Font.DemiBold; color: Theme.colors.textPrimary; wrapMode: Text.Wrap }
                KitText { Layout.fillWidth: true; visible: choice.detail !== ""; text: choice.detail; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary; wrapMode: Text.Wrap }
            }
            PazunoIcon { name: "chevron_right"; size: 18; color: Theme.colors.textMuted }
        }
    }
}
