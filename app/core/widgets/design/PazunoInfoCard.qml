import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A coloured notice with an optional action. kind: "info", "warning", "error" or
// "success". The action button exists only with both a label and hasAction.
Item {
    id: card
    property string title
    property string message
    property string kind: "warning"
    property string icon: ""
    property string actionLabel: ""
    property bool hasAction: false
    property bool glass: false
    // The glass form: what lies behind the card, blurred (PazunoGlassCard.backdrop).
    property Item backdrop: null
    signal action()

    readonly property color background: kind === "info" ? Theme.colors.infoSoft
        : kind === "error" ? Theme.colors.dangerSoft
        : kind === "success" ? Theme.colors.successSoft : Theme.colors.warningSoft
    readonly property color foreground: kind === "info" ? Theme.colors.info
        : kind === "error" ? Theme.colors.danger
        : kind === "success" ? Theme.colors.success : Theme.colors.warning
    readonly property string kindIcon: kind === "info" ? "info"
        : kind === "error" ? "error" : kind === "success" ? "check_circle" : "warning"
    readonly property bool showsAction: actionLabel !== "" && hasAction

    implicitWidth: 320
    implicitHeight: row.implicitHeight + 24

    Loader {
        anchors.fill: parent
        sourceComponent: card.glass ? glassFrame : plainFrame
    }
    Component {
        id: plainFrame
        Rectangle {
            radius: Theme.ext.radiusMd
            color: card.background
            border.width: 1
            border.color: Kit.alpha(card.foreground, 0.25)
        }
    }
    Component {
        id: glassFrame
        PazunoGlassCard {
            backdrop: card.backdrop
            fillColor: Kit.alpha(card.background, 0.70)
            borderColor: Kit.alpha(card.foreground, 0.25)
        }
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.topMargin: 12; anchors.bottomMargin: 12
        spacing: 12
        PazunoIcon {
            Layout.alignment: Qt.AlignTop
            name: card.icon !== "" ? card.icon : card.kindIcon
            size: 22
            color: card.foreground
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            KitText {
                Layout.fillWidth: true
                text: card.title
                textStyle: Theme.text.titleSmall
                weight: Font.Bold
                color: card.foreground
                wrapMode: Text.Wrap
            }
            KitText {
                Layout.fillWidth: true
                text: card.message
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                lineHeight: 1.35
                wrapMode: Text.Wrap
            }
        }
        KitTextButton {
            objectName: "infoCardAction"
            visible: card.showsAction
            Layout.alignment: Qt.AlignTop
            label: card.actionLabel
            color: card.foreground
            textStyle: Theme.text.labelMedium
            weight: Font.Bold
            horizontalPadding: 10
            verticalPadding: 4
            onTapped: card.action()
        }
    }
}
