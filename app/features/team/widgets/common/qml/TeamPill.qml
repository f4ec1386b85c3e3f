import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The one pill shape behind the team's pills: a capsule with a dot and a one-line label
// in the foreground colour, an optional 1-pixel border. Assistive technology reads it as
// one node named by its label.
Rectangle {
    id: pill
    property string label
    property color background: Theme.colors.border
    property color foreground: Theme.colors.textSecondary
    // No border unless one is given.
    property color outline: "transparent"
    // The widest the label may be before it is cut with an ellipsis.
    property real maximumLabelWidth: 300

    radius: Theme.ext.radiusPill
    color: background
    border.width: outline.a > 0 ? 1 : 0
    border.color: outline
    implicitWidth: row.implicitWidth + 8 + 10
    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Accessible.ignored: true
        Rectangle {
            width: 6; height: 6; radius: 3
            color: pill.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "teamPillLabel"
            width: Math.min(implicitWidth, pill.maximumLabelWidth)
            text: pill.label
            textStyle: Theme.text.labelSmall
            weight: Font.DemiBold
            font.letterSpacing: 0.1
            color: pill.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
