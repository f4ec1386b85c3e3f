import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One line of the info card: the icon, the label in small muted type and the value at
// the right in medium semi-bold type, at most two lines.
RowLayout {
    id: row
    property string icon: "info"
    property string label
    property string value
    spacing: 10
    PazunoIcon { Layout.alignment: Qt.AlignVCenter; name: row.icon; size: 18; color: Theme.colors.textMuted }
    KitText {
        Layout.alignment: Qt.AlignVCenter
        text: row.label
        textStyle: Theme.text.bodySmall
        color: Theme.colors.textMuted
    }
    KitText {
        objectName: "infoValue"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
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
