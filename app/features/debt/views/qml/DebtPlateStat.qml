import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One figure inside the summary plate: a capsule in the plate's text colour at 8 %, a
// small icon (in the plate's text colour when highlighted, else muted), the value in
// bold and its label in small muted text on one line.
Rectangle {
    id: stat
    property string icon
    property string value
    property string label
    property bool highlighted: false
    property color foreground: Theme.colors.onPlate
    property color mutedForeground: Theme.colors.onPlateMuted

    implicitHeight: row.implicitHeight + 16
    radius: Theme.ext.radiusPill
    color: Kit.alpha(stat.foreground, 0.08)
    Accessible.name: stat.value + " " + stat.label

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        PazunoIcon {
            name: stat.icon
            size: 16
            color: stat.highlighted ? stat.foreground : stat.mutedForeground
        }
        KitText {
            text: stat.value
            textStyle: Theme.text.titleSmall
            weight: Font.Bold
            color: stat.foreground
        }
        KitText {
            Layout.fillWidth: true
            text: stat.label
            textStyle: Theme.text.labelSmall
            color: stat.mutedForeground
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
