import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The wide debt list: the app bar ("Debts", refresh, "Record credit sale"), then one
// scrolling list: the summary plate, the filters and the table of the debts that match
// (or the empty state), with a spinner while a further page loads. The table's rows are
// built only while they are in view (and a little around it): a list of a thousand debts
// holds the rows of a screen, not a thousand. Until something can be shown, skeletons
// stand in for the whole body; a first load that failed with nothing to show gives the
// error state with "Try again". Whenever the list's end is within 200 pixels of the view
// (scrolled there, or left there when a load ended) and the list has more, the next page
// is asked for once the frame is drawn. Ctrl+F goes to the search (Enter there hands the
// keyboard to the first debt listed); Up, Down, Tab and Shift+Tab go from row to row in
// the list's order; F5 or Ctrl+R refreshes. Keys act only while the page is shown.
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
    DebtDesktopTable { id: measures; width: list.columnWidth }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown && !screen.showSkeleton && !screen.showError
        onActivated: if (list.headerItem) list.headerItem.searchInput.forceActiveFocus()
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

        ListView {
            id: list
            objectName: "debtsScroller"
            visible: !screen.showSkeleton && !screen.showError
            anchors.fill: parent
            clip: true
            model: rows.model
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            // No current row of the view's own: a current row would take the keyboard from
            // the search in the header whenever the rows change. The rows take it by keys.
            currentIndex: -1
            ScrollBar.vertical: KitScrollBar { policy: ScrollBar.AlwaysOn }
            onContentYChanged: screen.maybeLoadMore()
            onContentHeightChanged: screen.maybeLoadMore()
            onHeightChanged: screen.maybeLoadMore()
            onVisibleChanged: screen.maybeLoadMore()

            // The page's column, and the table's place in the list's content: its heading
            // (in the header) and then one row per debt, each `measures.rowHeight` high.
            readonly property real columnWidth: Math.min(1200, width - 48)
            readonly property real columnX: Math.round((width - columnWidth) / 2)
            readonly property real tableTop: headerItem ? headerItem.y + headerItem.tableTop : 0
            readonly property real tableHeight: count > 0 ? measures.headingHeight + count * measures.rowHeight : 0

            // The table's card: its shadow beneath the rows, its outline over them.
            Rectangle {
                objectName: "debtTableCard"
                visible: list.count > 0
                z: -1
                x: list.columnX
                y: list.tableTop + 2
                width: list.columnWidth
                height: list.tableHeight
                radius: Theme.ext.cardRadius
                color: Kit.alpha(Theme.scheme.shadow, 0.03)
            }
            Rectangle {
                visible: list.count > 0
                z: 100
                x: list.columnX
                y: list.tableTop
                width: list.columnWidth
                height: list.tableHeight
                radius: Theme.ext.cardRadius
                color: "transparent"
                border.width: 1
                border.color: Theme.colors.border
            }

            header: Column {
                readonly property alias searchInput: filters.searchInput
                readonly property real tableTop: heading.y
                function focusFilters() { filters.focusLastPill() }
                width: list.width
                topPadding: 24
                spacing: 16
                DebtSummaryCards { x: list.columnX; width: list.columnWidth; controller: screen.controller }
                DebtFilters {
                    id: filters
                    x: list.columnX
                    width: list.columnWidth
                    controller: screen.controller
                    // Past the last pill, Tab goes to the first debt listed.
                    onTabbedPastPills: (event) => { event.accepted = list.count > 0; if (list.count > 0) list.focusRow(0) }
                    onSearchSubmitted: list.focusRow(0)
                }
                DebtDesktopHeading { id: heading; x: list.columnX; table: measures; visible: list.count > 0 }
            }

            delegate: DebtDesktopRow {
                id: debtRow
                required property var rowData
                required property int index
                objectName: "debtRow_" + index
                x: list.columnX
                table: measures
                row: rowData
                last: index === list.count - 1
                onOpenRequested: DebtScreens.openDebt(rowData)
                onFocusArrived: list.keepInView(debtRow)
                // The rows' own order, whatever order the list built them in.
                Keys.onDownPressed: list.focusRow(index + 1)
                Keys.onUpPressed: list.focusRow(index - 1)
                Keys.onTabPressed: (event) => {
                    if (event.modifiers & Qt.ShiftModifier) list.focusRow(index - 1)
                    else if (index + 1 < list.count) list.focusRow(index + 1)
                    else event.accepted = false
                }
                Keys.onBacktabPressed: list.focusRow(index - 1)
            }

            footer: Column {
                width: list.width
                // Under the table, while its columns are wider than the page: the sideways
                // scroll bar.
                Item {
                    x: list.columnX
                    width: list.columnWidth
                    height: 14
                    visible: list.count > 0 && measures.sidewaysRoom > 0
                    KitScrollBar {
                        objectName: "debtTableSideways"
                        anchors.fill: parent
                        orientation: Qt.Horizontal
                        size: measures.width / measures.contentWidth
                        position: measures.sideways / measures.contentWidth
                        onPositionChanged: measures.sideways = Math.max(0, Math.min(measures.sidewaysRoom,
                                                                                    position * measures.contentWidth))
                    }
                }
                Item { width: 1; height: 16 }
                DebtsEmptyState {
                    x: list.columnX
                    width: list.columnWidth
                    height: 320
                    visible: list.count === 0
                    controller: screen.controller
                }
                Item {
                    width: list.width
                    height: 24
                    ProgressArc {
                        objectName: "pagingIndicator"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: screen.controller !== null && screen.controller.isFetchingMore
                        width: 24; height: 24
                        strokeWidth: 2
                        color: Theme.colors.brand
                    }
                }
                // Room under the last row for the shell's floating "Credit sale" button
                // (56 high, 16 above the window's edge): the last row scrolls clear of it.
                Item { width: 1; height: 72 }
            }

            // The row takes the keyboard, brought into view first (-1: the filters).
            function focusRow(index) {
                if (index < 0) { if (headerItem) headerItem.focusFilters(); return }
                if (index >= count) return
                positionViewAtIndex(index, ListView.Contain)
                const row = itemAtIndex(index)
                if (row) row.openButton.forceActiveFocus(Qt.TabFocusReason)
            }
            // A row with the keyboard stays in view, clear of the floating button below.
            function keepInView(row) {
                const clear = 72
                const top = row.y
                const bottom = top + row.height
                const end = originY + Math.max(0, contentHeight - height)
                if (top < contentY) contentY = Math.max(originY, top - 8)
                else if (bottom > contentY + height - clear) contentY = Math.min(end, bottom - height + clear)
            }
        }
    }

    // The filters given the keyboard are brought into view.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const window = screen.Window.window
            let item = window ? window.activeFocusItem : null
            while (item && item !== list.headerItem) item = item.parent
            if (item && list.headerItem && list.contentY > list.originY) list.positionViewAtBeginning()
        }
    }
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
