import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings
import Pazuno.Debt

// The narrow debt detail: the app bar, then one list: the header plate, the totals card,
// the action panel and the linked sales (when there are any); "Payment history" and one
// timeline entry per ledger entry (or "No payments yet" once loaded without entries); a
// spinner while a further page loads. Pull down to refresh. The states before the debt is
// known are those of the wide form.
FocusScope {
    id: screen
    objectName: "mobileDebtDetailScreen"
    required property DebtDetailController controller
    signal recordPaymentRequested()
    readonly property var view: { controller.revision; return DebtScreens.detailView(controller) }
    readonly property var ledger: { controller.revision; return DebtScreens.ledgerRows(controller) }

    DebtDetailBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        controller: screen.controller
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ProgressArc {
            objectName: "detailLoading"
            anchors.centerIn: parent
            visible: screen.controller.isLoading && !screen.controller.hasDebt
            width: 32; height: 32
            color: Theme.colors.brand
        }
        PazunoEmptyState {
            objectName: "debtNotFound"
            anchors.fill: parent
            visible: !screen.controller.isLoading && !screen.controller.hasDebt
            title: screen.controller.superseded
                   ? Kit.tr("Open this debt again", "Sake buɗe wannan bashin")
                   : Kit.tr("Debt not found", "Ba a sami bashin ba")
            message: screen.controller.superseded
                     ? Kit.tr("This debt has synced with the server since it was opened. Go back to Debts and open it again.",
                              "An daidaita wannan bashin da sabar tun da aka buɗe shi. Koma zuwa Basussuka ka sake buɗe shi.")
                     : Kit.tr("This debt may have been deleted. Go back to Debts.",
                              "Wataƙila an goge wannan bashin. Koma zuwa Basussuka.")
            icon: "wallet"
        }

        Flickable {
            id: flick
            objectName: "detailScroller"
            visible: screen.controller.hasDebt
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            ScrollBar.vertical: KitScrollBar {}
            onContentYChanged: screen.maybeLoadMore()
            onDragEnded: if (contentY < -64) screen.controller.refresh()

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 12
                DebtDetailPlate { Layout.fillWidth: true; view: screen.view }
                DebtReceiptSummary { Layout.fillWidth: true; view: screen.view }
                DebtActionPanel {
                    id: actions
                    Layout.fillWidth: true
                    view: screen.view
                    onRecordPayment: screen.recordPaymentRequested()
                }
                DebtLinkedSalesCard {
                    Layout.fillWidth: true
                    visible: (screen.view.linkedSales || []).length > 0
                    view: screen.view
                }
                KitText {
                    Layout.topMargin: 8
                    text: Kit.tr("Payment history", "Tarihin biya")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                Repeater {
                    model: screen.ledger
                    DebtTimelineItem {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        entry: modelData
                        isFirst: index === 0
                        isLast: index === screen.ledger.length - 1
                    }
                }
                PazunoEmptyState {
                    objectName: "noPayments"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(implicitHeight, flick.height - column.y - 320)
                    visible: screen.ledger.length === 0 && !screen.controller.isLoading
                    compact: true
                    title: Kit.tr("No payments yet", "Babu biya tukuna")
                    message: Kit.tr("Payments and new credit for this customer will show here.",
                                    "Biyan kuɗi da sabon bashi na wannan abokin ciniki za su bayyana a nan.")
                    icon: "history"
                }
                ProgressArc {
                    objectName: "ledgerPaging"
                    Layout.alignment: Qt.AlignHCenter
                    visible: screen.controller.txIsFetchingMore
                    implicitWidth: 24; implicitHeight: 24
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
                Item { Layout.fillWidth: true; implicitHeight: 48 }
            }
        }
        ProgressArc {
            objectName: "pullIndicator"
            visible: screen.controller.isLoading && screen.controller.hasDebt
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 24; height: 24
            strokeWidth: 2
            color: Theme.colors.brand
        }
        SettingsFocusFollower { flickable: flick }
    }

    Component.onCompleted: actions.recordPaymentButton.forceActiveFocus()

    // Within 200 pixels of the end: the next ledger page, once this frame is drawn.
    function maybeLoadMore() {
        if (controller.txIsFetchingMore || !controller.txHasMore) return
        const max = Math.max(0, flick.contentHeight - flick.height)
        if (flick.contentY >= max - 200) Qt.callLater(screen.requestMore)
    }
    function requestMore() { if (screen.controller) screen.controller.requestMoreTransactions() }
}
