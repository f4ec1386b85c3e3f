import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings
import Pazuno.Debt

// The wide debt list: the app bar ("Debts", refresh, "Record credit sale"), then one
// scrolling column: the summary plate, the filters and the table of the debts that match
// (or the empty state), with a spinner while a further page loads. Until something can
// be shown, skeletons stand in for the whole body; a first load that failed with nothing
// to show gives the error state with "Try again". Scrolling within 200 pixels of the end
// asks for the next page once the frame is drawn. Ctrl+F goes to the search (Enter there
// hands the keyboard to the first debt listed); F5 or Ctrl+R refreshes. Keys act only
// while the page is shown.
FocusScope {
    id: screen
    objectName: "desktopDebtsScreen"
    required property DebtsController controller
    property bool shown: true
    // The controller goes before the page at sign-out: nothing is read from it then.
    readonly property bool showSkeleton: controller !== null && controller.isInitialLoad && controller.debtCount === 0
    readonly property bool showError: !showSkeleton && controller !== null && controller.hasError
                                      && controller.debtCount === 0

    DebtRows { id: rows; controller: screen.controller }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown && !screen.showSkeleton && !screen.showError
        onActivated: filters.searchInput.forceActiveFocus()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.shown
        onActivated: screen.controller.refresh()
    }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Debts", "Basussuka")
        centerTitle: true
        automaticBack: false
        actions: [
            Component {
                DebtIconButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    color: Theme.colors.brand
                    tooltip: Kit.tr("Refresh", "Sabunta")
                    onTapped: screen.controller.refresh()
                }
            },
            Component { Item { implicitWidth: 8 } },
            Component {
                PazunoButton {
                    objectName: "recordCreditSaleButton"
                    implicitWidth: 196
                    buttonHeight: 40
                    iconName: "cart_add"
                    label: Kit.tr("Record credit sale", "Rubuta ciniki na bashi")
                    onTapped: DebtScreens.newCreditSale()
                }
            },
            Component { Item { implicitWidth: 12 } }
        ]
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "debtsSkeleton"
            visible: screen.showSkeleton
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            width: Math.min(1200, parent.width - 48)
            PazunoSkeletonList { width: parent.width; count: 8; trailing: true }
        }

        PazunoEmptyState {
            objectName: "debtsErrorState"
            anchors.fill: parent
            visible: screen.showError
            error: true
            title: Kit.tr("Couldn't load your debts", "Ba a iya loda basussukanka ba")
            message: screen.controller ? screen.controller.errorMessage : ""
            icon: "cloud_off"
            actionIcon: "refresh"
            hasAction: true
            onAction: screen.controller.refresh()
        }

        Flickable {
            id: flick
            objectName: "debtsScroller"
            visible: !screen.showSkeleton && !screen.showError
            anchors.fill: parent
            contentHeight: column.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: KitScrollBar { policy: ScrollBar.AlwaysOn }
            onContentYChanged: screen.maybeLoadMore()
            onContentHeightChanged: screen.maybeLoadMore()

            ColumnLayout {
                id: column
                x: (flick.width - width) / 2
                y: 24
                width: Math.min(1200, flick.width - 48)
                spacing: 16
                DebtSummaryCards { Layout.fillWidth: true; controller: screen.controller }
                DebtFilters {
                    id: filters
                    Layout.fillWidth: true
                    controller: screen.controller
                    onSearchSubmitted: debtTable.focusFirst()
                }
                PazunoCard {
                    objectName: "debtTableCard"
                    Layout.fillWidth: true
                    visible: rows.count > 0
                    implicitHeight: debtTable.implicitHeight
                    padding: 0
                    clip_: true
                    DebtDesktopTable {
                        id: debtTable
                        width: parent.width
                        rowsModel: rows.model
                        onOpenRequested: (row) => DebtScreens.openDebt(row)
                    }
                }
                DebtsEmptyState {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 320
                    visible: rows.count === 0
                    controller: screen.controller
                }
                ProgressArc {
                    objectName: "pagingIndicator"
                    Layout.alignment: Qt.AlignHCenter
                    visible: screen.controller !== null && screen.controller.isFetchingMore
                    implicitWidth: 24; implicitHeight: 24
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
                // Room under the last row for the shell's floating "Credit sale" button
                // (56 high, 16 above the window's edge): the last row scrolls clear of it.
                Item { Layout.fillWidth: true; implicitHeight: 72 }
            }
        }
        SettingsFocusFollower { flickable: flick }
    }

    // Within 200 pixels of the end: the next page, once this frame is drawn.
    function maybeLoadMore() {
        if (!controller || !flick.visible || controller.isFetchingMore || !controller.hasMore) return
        const max = Math.max(0, flick.contentHeight - flick.height)
        if (flick.contentY >= max - 200) Qt.callLater(screen.requestMore)
    }
    function requestMore() { if (screen.controller) screen.controller.requestMore() }
}
