import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// The queue entries that stopped moving: the summary, "Retry all", then the entries that
// failed three times ("Couldn't sync") and those the server refused ("Needs your
// decision"), each with its actions. A discard is confirmed first. The page fills its
// own background (a pushed page covers the one below).
Rectangle {
    id: screen
    objectName: "syncIssuesScreen"
    color: Theme.colors.background
    property alias issues: issues
    // The router hands every page its location; this screen reads nothing from it.
    property var route: ({})

    SyncIssuesState {
        id: issues
        onSnackBarRequested: function (message) { snack.show(message) }
        onPendingDiscardChanged: if (pendingDiscard !== "") discardDialog.open()
    }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Sync issues", "Matsalolin daidaitawa")
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
        actions: [
            Component {
                KitIconButton {
                    objectName: "refreshIssues"
                    iconName: "refresh"
                    tooltip: Kit.tr("Refresh", "Sabunta")
                    focusPolicy: Qt.StrongFocus
                    onTapped: issues.refresh()
                }
            },
            Component { Item { implicitWidth: 8 } }
        ]
    }

    ProgressArc {
        objectName: "issuesLoading"
        anchors.centerIn: parent
        visible: issues.isLoading
        width: 36; height: 36
        strokeWidth: 3
        color: Theme.colors.brand
    }

    PazunoEmptyState {
        objectName: "issuesEmpty"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !issues.isLoading && !issues.hasIssues
        icon: "cloud_done"
        title: Kit.tr("Everything is synced", "An daidaita komai")
        message: Kit.tr("Your sales and changes are saved to your account.",
                        "An adana sayarwarku da canje-canjenku a asusunku.")
    }

    Flickable {
        id: flick
        objectName: "issuesList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !issues.isLoading && issues.hasIssues
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: (flick.width - width) / 2
            y: 16
            width: Math.min(720, flick.width - 32)
            spacing: 14

            PazunoCard {
                objectName: "issuesSummary"
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + 2 * padding
                ColumnLayout {
                    id: summary
                    width: parent.width
                    spacing: 8
                    PazunoSyncChip {
                        objectName: "summaryChip"
                        syncState: issues.summaryChipState
                        label: issues.summaryChipLabel
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("These are still saved on this phone. Nothing is lost while they wait.",
                                     "Har yanzu suna nan a wannan wayar. Babu abin da zai ɓace yayin da suke jira.")
                        color: Theme.colors.textPrimary
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("Retry when you're back online, or discard what you no longer need.",
                                     "Sake gwadawa idan kun dawo kan layi, ko ku watsar da abin da ba ku buƙata.")
                        color: Theme.colors.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }

            PazunoButton {
                objectName: "retryAllButton"
                Layout.fillWidth: true
                buttonHeight: 48
                iconName: "sync"
                label: issues.retryAllLabel
                loading: issues.isSyncing
                onTapped: issues.retryAll()
            }

            KitText {
                objectName: "errorHeader"
                visible: issues.errorCards.length > 0
                Layout.topMargin: 8
                text: issues.errorHeader
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Repeater {
                model: issues.errorCards
                SyncIssueCard { Layout.fillWidth: true; issue: modelData; onRetry: issues.retry(modelData.operationId); onDiscard: issues.requestDiscard(modelData.operationId) }
            }

            KitText {
                objectName: "conflictHeader"
                visible: issues.conflictCards.length > 0
                Layout.topMargin: 8
                text: issues.conflictHeader
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Repeater {
                model: issues.conflictCards
                SyncIssueCard { Layout.fillWidth: true; issue: modelData; onDiscard: issues.requestDiscard(modelData.operationId) }
            }
        }
    }

    PazunoDialog {
        id: discardDialog
        objectName: "discardDialog"
        parent: screen
        iconName: "delete"
        destructive: true
        title: Kit.tr("Discard this item?", "A watsar da wannan?")
        message: issues.discardQuestion
        confirmLabel: Kit.tr("Discard", "Watsar")
        onFinished: function (outcome) {
            if (outcome === "confirm") issues.confirmDiscard()
            else issues.cancelDiscard()
        }
    }

    KitSnackBar { id: snack; objectName: "issuesSnackBar" }
}
