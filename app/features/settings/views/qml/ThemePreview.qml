import QtQuick
import Pazuno.Design
import Pazuno.Settings

// A miniature page painted in one colour set: a header band with two light lines, then a
// card with two muted lines and an accent bar.
Rectangle {
    id: preview
    property var colorSet: SettingsHub.previewColors(false)
    color: colorSet.background
    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Rectangle {
            width: parent.width
            height: (parent.height - 4) * 5 / 11
            radius: 3
            color: preview.colorSet.plate
            Column {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 6
                spacing: 4
                Rectangle { width: (preview.width - 24) * 0.45; height: 3; radius: 1.5; color: preview.colorSet.onPlate }
                Rectangle { width: (preview.width - 24) * 0.70; height: 4; radius: 2; color: preview.colorSet.onPlate }
            }
        }
        Rectangle {
            width: parent.width
            height: (parent.height - 4) * 6 / 11
            radius: 3
            color: preview.colorSet.surface
            border.width: 0.5
            border.color: preview.colorSet.border
            Column {
                anchors.fill: parent
                anchors.margins: 6
                spacing: (height - 12) / 2
                Rectangle { width: parent.width * 0.8; height: 3; radius: 1.5; color: preview.colorSet.textMuted }
                Rectangle { width: parent.width * 0.55; height: 3; radius: 1.5; color: preview.colorSet.textMuted }
                Rectangle { width: parent.width * 0.5; height: 6; radius: 3; color: preview.colorSet.brand }
            }
        }
    }
}
