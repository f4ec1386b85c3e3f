import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A check box at the start of a row with its text; the row, Space or Enter toggles it.
AbstractButton {
    id: row
    property string label
    property bool on: false
    signal toggled()

    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(40, text.implicitHeight + 12)
    Layout.fillWidth: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: on
    onClicked: toggled()
    Keys.onReturnPressed: toggled()
    Keys.onEnterPressed: toggled()
    background: Rectangle {
        radius: 8
        color: Kit.alpha(Theme.colors.textPrimary, row.hovered ? 0.03 : 0)
        KitFocusRing { shown: row.visualFocus; radius: 8 }
    }
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 20; implicitHeight: 20
            Layout.leftMargin: 4
            radius: 5
            color: row.on ? Theme.colors.brand : Theme.colors.surface
            border.width: row.on ? 0 : 1.5
            border.color: Theme.colors.textMuted
            PazunoIcon {
                anchors.centerIn: parent
                visible: row.on
                name: "check"
                size: 14
                color: Theme.colors.onBrand
            }
        }
        KitText {
            id: text
            Layout.fillWidth: true
            text: row.label
            wrapMode: Text.WordWrap
            color: Theme.colors.textPrimary
        }
    }
}
