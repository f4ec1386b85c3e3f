import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The coloured pill of a status. tone: "success", "warning", "danger", "info" or
// "neutral".
Rectangle {
    id: badge
    property string label
    property string tone: "neutral"
    // The widest the label may be before it is cut with an ellipsis.
    property real maximumLabelWidth: 300

    readonly property color background: tone === "success" ? Theme.colors.successSoft
        : tone === "warning" ? Theme.colors.warningSoft
        : tone === "danger" ? Theme.colors.dangerSoft
        : tone === "info" ? Theme.colors.infoSoft : Theme.colors.border
    readonly property color foreground: tone === "success" ? Theme.colors.success
        : tone === "warning" ? Theme.colors.warning
        : tone === "danger" ? Theme.colors.danger
        : tone === "info" ? Theme.colors.info : Theme.colors.textSecondary

    radius: Theme.ext.radiusPill
    color: background
    implicitWidth: row.implicitWidth + 8 + 10
    implicitHeight: row.implicitHeight + 6
    Accessible.name: label + Kit.tr(" status", "")
    Accessible.role: Accessible.StaticText

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            width: 6; height: 6; radius: 3
            color: badge.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            width: Math.min(implicitWidth, badge.maximumLabelWidth)
            text: badge.label
            textStyle: Theme.text.labelSmall
            weight: Font.DemiBold
            font.letterSpacing: 0.1
            color: badge.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
