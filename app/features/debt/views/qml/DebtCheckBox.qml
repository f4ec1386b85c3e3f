import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A themed check box in front of its label; Space toggles it from the keyboard.
AbstractButton {
    id: box
    property string label
    checkable: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: 40
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked
    background: null
    contentItem: RowLayout {
        id: row
        spacing: 10
        Rectangle {
            implicitWidth: 20; implicitHeight: 20
            radius: 5
            color: box.checked ? Theme.colors.brand : Theme.colors.surface
            border.width: box.checked ? 0 : 1.5
            border.color: box.visualFocus ? Theme.colors.brand : Theme.colors.textMuted
            PazunoIcon {
                anchors.centerIn: parent
                visible: box.checked
                name: "check"
                size: 14
                strokeWidth: 2.5
                color: Theme.colors.onBrand
            }
            KitFocusRing { shown: box.visualFocus; inset: -3; radius: 8 }
        }
        KitText {
            Layout.fillWidth: true
            text: box.label
            color: Theme.colors.textPrimary
        }
    }
}
