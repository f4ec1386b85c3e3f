import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One queue entry on the sync-issues screen. issue: a card of SyncIssuesState (stopped:
// failed three times, offers "Retry"; otherwise refused by the server).
PazunoCard {
    id: card
    property var issue: ({})
    readonly property bool stopped: issue.stopped === true
    signal retry()
    signal discard()

    objectName: "issueCard"

    // A text button with an icon, in the accent colour.
    component ActionButton: AbstractButton {
        id: action
        property string label
        property string iconName
        property color accent: Theme.colors.brand
        signal tapped()
        implicitHeight: 40
        implicitWidth: actionRow.implicitWidth + 24
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.name: label
        onClicked: tapped()
        background: Rectangle {
            radius: Theme.ext.radiusSm
            color: action.hovered || action.down ? Kit.alpha(action.accent, 0.08) : "transparent"
            KitFocusRing { shown: action.visualFocus; inset: -2; radius: Theme.ext.radiusSm + 2 }
        }
        contentItem: Item {
            Row {
                id: actionRow
                anchors.centerIn: parent
                spacing: 6
                PazunoIcon { name: action.iconName; size: 18; color: action.accent; anchors.verticalCenter: parent.verticalCenter }
                KitText { text: action.label; weight: Font.DemiBold; color: action.accent; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
    implicitHeight: body.implicitHeight + 2 * padding

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PazunoSyncChip {
                objectName: "issueChip"
                syncState: 3
                label: card.issue.chipLabel
                maximumLabelWidth: Math.max(80, card.width - 200)
            }
            Item { Layout.fillWidth: true }
            KitText {
                text: card.issue.time
                textStyle: Theme.text.labelSmall
                color: Theme.colors.textMuted
            }
        }

        RowLayout {
            objectName: "issueCustomerLine"
            visible: card.issue.hasCustomerLine === true
            Layout.fillWidth: true
            spacing: 12
            KitText {
                Layout.fillWidth: true
                text: card.issue.customerName
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                visible: card.issue.hasAmount === true
                text: card.issue.amount
                font.family: Theme.moneyFamily
                size: 15
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }

        KitText {
            Layout.fillWidth: true
            text: card.issue.reference
            font.family: Theme.moneyFamily
            size: 12
            color: Theme.colors.textMuted
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }

        Rectangle {
            Layout.fillWidth: true
            radius: Theme.ext.radiusSm
            color: card.stopped ? Theme.colors.infoSoft : Theme.colors.warningSoft
            implicitHeight: explain.implicitHeight + 24
            RowLayout {
                id: explain
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                PazunoIcon {
                    Layout.alignment: Qt.AlignTop
                    name: card.stopped ? "sync_problem" : "warning"
                    size: 20
                    color: card.stopped ? Theme.colors.info : Theme.colors.warning
                }
                KitText {
                    objectName: "issueExplanation"
                    Layout.fillWidth: true
                    text: card.issue.explanation
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "issueRetry"
                visible: card.stopped
                label: Kit.tr("Retry", "Sake gwadawa")
                iconName: "refresh"
                onTapped: card.retry()
            }
            ActionButton {
                objectName: "issueDiscard"
                label: Kit.tr("Discard", "Watsar")
                iconName: "delete"
                accent: Theme.colors.danger
                onTapped: card.discard()
            }
        }
    }
}
