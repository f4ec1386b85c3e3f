import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// A count of the wide team header: an icon, the label and the count in a small card.
Rectangle {
    id: chip
    property string iconName: "group"
    property color iconColor: Theme.colors.brand
    property string label
    property int count: 0
    // False while the count is not known yet: "—" stands in for it, never a 0.
    property bool known: true
    readonly property string countText: known ? String(count) : "\u2014"

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + countText

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8
        PazunoIcon { name: chip.iconName; size: 16; color: chip.iconColor }
        KitText {
            text: chip.label
            textStyle: Theme.text.bodySmall
            lineHeight: 1
            weight: Font.Medium
            color: Theme.colors.textSecondary
        }
        KitText {
            objectName: "metricCount"
            text: chip.countText
            lineHeight: 1
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
    }
}
