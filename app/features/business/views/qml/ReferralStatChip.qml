import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One count by status: the count in extra-bold in its tone, the label under it, centred,
// in a card outlined in the tone at 35 %.
Rectangle {
    id: chip
    property string label
    property string count
    property color tone: Theme.colors.warning
    implicitHeight: column.implicitHeight + 20
    radius: Theme.ext.radiusMd
    color: Theme.colors.surface
    border.width: 1
    border.color: Kit.alpha(tone, 0.35)
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 2
        KitText {
            objectName: "chipCount"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: chip.count
            textStyle: Theme.text.titleLarge
            weight: Font.ExtraBold
            color: chip.tone
        }
        KitText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: chip.label
            textStyle: Theme.text.labelSmall
            color: Theme.colors.textMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
