import QtQuick
import Pazuno.Design
import Pazuno.Kit

// One line of the info card: the icon, the label in small muted type and the value at
// the right in medium semi-bold type, at most two lines. The row is as tall as what it
// shows at its width.
Item {
    id: row
    property string icon: "info"
    property string label
    property string value
    implicitHeight: Math.max(glyph.height, caption.implicitHeight, shown.implicitHeight)
    PazunoIcon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 18
        color: Theme.colors.textMuted
    }
    KitText {
        id: caption
        x: glyph.width + 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textStyle: Theme.text.bodySmall
        color: Theme.colors.textMuted
    }
    KitText {
        id: shown
        objectName: "infoValue"
        x: caption.x + caption.width + 10
        width: Math.max(0, row.width - x)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: row.value
        textStyle: Theme.text.bodyMedium
        weight: Font.DemiBold
        color: Theme.colors.textPrimary
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
