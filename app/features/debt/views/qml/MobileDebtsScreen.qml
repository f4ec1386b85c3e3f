import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt
import Pazuno.Help

// The narrow debt list: the app bar ("Debts", refresh, "Record credit sale" as an icon),
// then one list: the summary plate, the help link's place, the filters (pinned at the top
// once the list scrolls past them), one card per debt that matches (or the empty state
// filling the rest), a spinner while a further page loads; the cards are built only
// while they are in view. Pull down to refresh. Up, Down, Tab and Shift+Tab go from card
// to card in the list's order. The states before anything can be shown, and the loading
// of further pages, are those of the wide form.
FocusScope {
    id: screen
    objectName: "mobileDebtsScreen"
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
        onActivated: filterBar.searchInput.forceActiveFocus()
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
            Component { Item { implicitWidth: 4 } },
            Component {
                DebtIconButton {
                    objectName: "recordCreditSaleButton"
                    filled: true
                    iconName: "cart_add"
                    color: Theme.colors.onBrand
                    tooltip: Kit.tr("Record credit sale", "Rubuta ciniki na bashi")
                    onTapped: DebtScreens.newCreditSale()
                }
            },
            Component { Item { implicitWidth: 8 } }
        ]
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        PazunoSkeletonList {
            objectName: "debtsSkeleton"
            visible: screen.showSkeleton
            x: 16; y: 16
            width: parent.width - 32
            count: 8
            trailing: true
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

        ListView {
            id: list
            objectName: "debtList"
            visible: !screen.showSkeleton && !screen.showError
            anchors.fill: parent
            clip: true
            spacing: 10
            model: rows.model
            // No current card of the view's own (it would take the keyboard as the cards
            // change); the cards take it by keys.
            currentIndex: -1
            keyNavigationEnabled: false
            boundsBehavior: Flickable.DragOverBounds
            header: Column {
                id: head
                width: list.width
                topPadding: 16
                spacing: 12
                DebtSummaryCards {
                    x: 16
                    width: head.width - 32
                    controller: screen.controller
                }
                // "Need help? Learn how debt payments work": takes no room while the
                // tutorial is not in the catalogue.
                TutorialHelpLink {
                    x: 16
                    tutorialId: "record-debt-payment"
                    label: Kit.tr("Need help? Learn how debt payments work",
                                  "Kana bukatar taimako? Koyi yadda biyan bashi ke aiki")
                }
                // The filters stand here; the bar drawn over the list keeps them pinned.
                Item {
                    id: filterSpaceItem
                    objectName: "filterSpace"
                    width: head.width
                    height: filterBar.implicitHeight + 12
                    Component.onCompleted: screen.filterSpace = filterSpaceItem
                }
            }
            delegate: DebtCard {
                required property var rowData
                required property int index
                x: 16
                width: list.width - 32
                debt: rowData
                onOpen: DebtScreens.openDebt(rowData)
                // The cards' own order, whatever order the list built them in.
                Keys.onDownPressed: list.focusCard(index + 1)
                Keys.onUpPressed: list.focusCard(index - 1)
                Keys.onTabPressed: (event) => {
                    if (event.modifiers & Qt.ShiftModifier) list.focusCard(index - 1)
                    else if (index + 1 < list.count) list.focusCard(index + 1)
                    else event.accepted = false
                }
                Keys.onBacktabPressed: list.focusCard(index - 1)
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            }
            footer: Column {
                width: list.width
                topPadding: 12
                spacing: 12
                DebtsEmptyState {
                    x: 16
                    width: list.width - 32
                    height: Math.max(240, list.height - (list.headerItem ? list.headerItem.height : 0) - 24)
                    visible: rows.count === 0
                    controller: screen.controller
                }
                ProgressArc {
                    objectName: "pagingIndicator"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: screen.controller !== null && screen.controller.isFetchingMore
                    width: 24; height: 24
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
                Item { width: 1; height: 100 }
            }
            onContentYChanged: screen.maybeLoadMore()
            onContentHeightChanged: screen.maybeLoadMore()
            onHeightChanged: screen.maybeLoadMore()
            onVisibleChanged: screen.maybeLoadMore()
            // The card takes the keyboard, brought into view first (-1: the search).
            function focusCard(index) {
                if (index < 0) { filterBar.searchInput.forceActiveFocus(Qt.BacktabFocusReason); return }
                if (index >= count) return
                positionViewAtIndex(index, ListView.Contain)
                const card = itemAtIndex(index)
                if (card) card.forceActiveFocus(Qt.TabFocusReason)
            }
            onDragEnded: if (contentY - originY < -64) screen.controller.refresh()
            ProgressArc {
                objectName: "pullIndicator"
                visible: screen.controller !== null && screen.controller.isRefreshing
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 24; height: 24
                strokeWidth: 2
                color: Theme.colors.brand
            }
        }

        // The filters, over the list: at their place in the list, and pinned at the top
        // once the list has scrolled past it.
        Rectangle {
            visible: list.visible
            color: Theme.colors.background
            width: parent.width
            height: filterBar.implicitHeight + 12
            y: screen.filterSpace && list.headerItem
               ? Math.max(0, list.headerItem.y + screen.filterSpace.y - list.contentY) : 0
            DebtFilters {
                id: filterBar
                x: 16
                width: parent.width - 32
                controller: screen.controller
                onSearchSubmitted: list.focusCard(0)
                // Past the last pill, Tab goes to the first debt listed.
                onTabbedPastPills: (event) => { event.accepted = list.count > 0; if (list.count > 0) list.focusCard(0) }
            }
        }
    }

    property Item filterSpace: null

    // A load that ended with the view at the list's end asks for the next page too: the
    // wheel at the end moves nothing, so no scroll would ask.
    Connections {
        target: screen.controller
        function onLoadStateChanged() { screen.maybeLoadMore() }
    }
    onShownChanged: maybeLoadMore()

    // Within 200 pixels of the end, nothing loading and more to come: the next page, once
    // the events of this turn are handled; asked for only if the list, laid out with what
    // came meanwhile (a page's rows), still ends there.
    function maybeLoadMore() {
        if (mayAskForMore() && nearEnd()) Qt.callLater(screen.requestMore)
    }
    function requestMore() {
        if (!mayAskForMore()) return
        list.forceLayout()
        if (nearEnd()) screen.controller.requestMore()
    }
    function mayAskForMore() {
        return controller !== null && shown && list.visible && !controller.isLoading && controller.hasMore
    }
    function nearEnd() {
        const max = Math.max(0, list.contentHeight - list.height)
        return list.contentY - list.originY >= max - 200
    }
}
