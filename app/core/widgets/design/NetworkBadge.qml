import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The connection badge of every top bar and of the desktop rail: the sync chip of
// the moment, or in the compact form a dot beside one word. A tap opens the sync status
// sheet. Nothing is shown without the reachability service.
AbstractButton {
    id: badge
    property bool compact: false
    property real horizontalPad: 6
    property real verticalPad: 4
    // The widest the compact form's word grows (it fits the 80-wide collapsed rail).
    property real compactWordWidth: 52
    property SyncIndicatorState indicators: SyncIndicatorState {}

    visible: indicators.shown
    hoverEnabled: true
    padding: compact ? 0 : 0
    leftPadding: compact ? 6 : horizontalPad
    rightPadding: compact ? 6 : horizontalPad
    topPadding: compact ? 5 : verticalPad
    bottomPadding: compact ? 5 : verticalPad
    implicitWidth: visible ? contentItem.implicitWidth + leftPadding + rightPadding : 0
    implicitHeight: visible ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    Accessible.name: indicators.badgeLabel
    KitToolTip { id: kitToolTip; wanted: hovered; text: indicators.tooltip; delay: 500 }

    onClicked: PazunoSheets.showSyncStatusSheet(badge, indicators)

    // The state's chip colours, for the compact form.
    PazunoSyncChip { id: tones; visible: false; syncState: badge.indicators.badgeState }

    background: Rectangle {
        radius: badge.compact ? Theme.ext.radiusSm : Theme.ext.radiusPill
        color: badge.compact ? tones.background
                             : Kit.alpha(Theme.colors.textPrimary, badge.down ? 0.08 : 0)
    }
    contentItem: Loader {
        sourceComponent: badge.compact ? compactForm : fullForm
    }
    Component {
        id: fullForm
        PazunoSyncChip {
            objectName: "badgeChip"
            syncState: badge.indicators.badgeState
            label: badge.indicators.badgeLabel
        }
    }
    Component {
        id: compactForm
        // The dot and the word on one line, both centred on the line's middle; the word
        // shrinks to fit the collapsed rail.
        Row {
            spacing: 4
            Rectangle {
                objectName: "compactDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; radius: 4
                color: tones.foreground
            }
            KitText {
                objectName: "compactWord"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, badge.compactWordWidth)
                text: badge.indicators.compactWord
                font.family: Theme.bodyFamily
                size: 12
                weight: Font.Bold
                lineHeight: 1.2
                color: tones.foreground
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
            }
        }
    }
}
