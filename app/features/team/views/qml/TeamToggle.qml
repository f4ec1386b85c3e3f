import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A setting that is on or off: its title and second line beside a themed switch. Tab
// reaches it; Space toggles it.
AbstractButton {
    id: toggle
    property string title
    property string subtitle
    property bool on: false
    signal toggledTo(bool on)

    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: on
    onClicked: toggledTo(!on)

    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.border
        KitFocusRing { shown: toggle.visualFocus; radius: 10 }
    }
    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.leftMargin: 12
            spacing: 2
            KitText { text: toggle.title; weight: Font.DemiBold; color: Theme.colors.textPrimary }
            KitText {
                objectName: "toggleSubtitle"
                Layout.fillWidth: true
                text: toggle.subtitle
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            objectName: "switchTrack"
            Layout.rightMargin: 12
            implicitWidth: 44; implicitHeight: 26
            radius: 13
            color: toggle.on ? Theme.colors.brand : Theme.colors.border
            Rectangle {
                width: 20; height: 20; radius: 10
                y: 3
                x: toggle.on ? parent.width - width - 3 : 3
                color: toggle.on ? Theme.colors.onBrand : Theme.colors.surface
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }
}
