import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One summary tile of the wide low-stock screen.
Rectangle {
    id: tile
    property string iconName: "warning"
    property color accent: Theme.colors.warning
    property color background: Theme.colors.warningSoft
    property string title: ""
    property string subtitle: ""
    implicitHeight: row.implicitHeight + 32
    radius: 14
    color: background
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        Rectangle {
            implicitWidth: 44; implicitHeight: 44; radius: 22
            color: Kit.alpha(tile.accent, 0.15)
            PazunoIcon { anchors.centerIn: parent; name: tile.iconName; color: tile.accent; size: 22 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText { objectName: "tileTitle"; Layout.fillWidth: true; text: tile.title; weight: Font.Bold; color: Theme.colors.textPrimary; wrapMode: Text.Wrap }
            KitText { Layout.fillWidth: true; text: tile.subtitle; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary; wrapMode: Text.Wrap }
        }
    }
}
