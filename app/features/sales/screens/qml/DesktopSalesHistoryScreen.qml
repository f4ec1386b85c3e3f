import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// The wide sales history: the table of the filtered sales on the left (6 parts), the
// overview or the selected sale's receipt panel (receipt, print, save, delete as the
// role allows) on the right (4 parts, less where the table would be short of room for its
// columns, down to the room of two overview cards). Ctrl+F focuses the search; Esc clears the search
// text first, then the selection. Up/Down move the selection through the rows and the
// panel follows; Enter opens the selected sale's page. A sale deleted from the panel
// leaves the list and the selection; a refused deletion keeps the panel with the reason.
// The keys act only while the page is shown.
FocusScope {
    id: screen
    objectName: "desktopSalesHistoryScreen"
    required property var historyState
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property alias table: table
    focus: true
    Component.onCompleted: forceActiveFocus()
    // Keys the table passes up reach the screen: Up/Down select, Enter opens.
    Keys.enabled: screen.shown
    Keys.onUpPressed: moveSelection(-1)
    Keys.onDownPressed: moveSelection(1)
    Keys.onReturnPressed: (event) => openCurrentRow(event)
    Keys.onEnterPressed: (event) => openCurrentRow(event)
    // Page Up and Page Down move the selection a page of rows, Home and End to the first
    // and the last row loaded.
    Keys.onPressed: (event) => {
        const rowHeight = table.currentItem ? table.currentItem.height : 56
        const to = event.modifiers === Qt.NoModifier
            ? Kit.pagedRow(event.key, screen.historyState.selectedRowIndex(), table.count,
                           Math.floor(table.height / rowHeight))
            : -1
        event.accepted = to >= 0
        if (to >= 0) selectRowAt(to)
    }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown
        onActivated: search.field.input.forceActiveFocus()
    }
    Shortcut {
        sequence: "Esc"
        enabled: screen.shown
        onActivated: {
            if (screen.historyState.searchText !== "" || search.field.text !== "")
                search.clear()
            else if (screen.historyState.hasSelection)
                screen.historyState.clearSelection()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // ---- left pane
        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            spacing: 12

            PazunoAppBar {
                id: bar
                Layout.fillWidth: true
                centerTitle: false
                canGoBack: AppRouter.canPop
                onBackRequested: AppRouter.pop()
                titleComponent: Component {
                    RowLayout {
                        spacing: 10
                        KitText {
                            text: Kit.tr("Sales history", "Tarihin cinikai")
                            textStyle: Theme.text.titleLarge
                            weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }
                        Rectangle {
                            objectName: "countPill"
                            // No count of a list that did not load (it would read 0).
                            visible: screen.historyState.wideContent !== "error"
                            implicitWidth: pillText.implicitWidth + 16
                            implicitHeight: 24
                            radius: 12
                            color: Kit.alpha(Theme.colors.brand, 0.12)
                            KitText {
                                id: pillText
                                objectName: "countPillText"
                                anchors.centerIn: parent
                                text: screen.historyState.countText
                                textStyle: Theme.text.labelMedium
                                weight: Font.DemiBold
                                color: Theme.colors.brand
                            }
                        }
                    }
                }
                actions: [
                    Component {
                        KitIconButton {
                            objectName: "refreshButton"
                            iconName: "refresh"
                            tooltip: Kit.tr("Refresh", "Sabunta")
                            focusPolicy: Qt.StrongFocus
                            onTapped: screen.historyState.refresh()
                        }
                    },
                    Component { Item { implicitWidth: 8 } },
                    Component {
                        HistoryButton {
                            objectName: "recordSaleButton"
                            iconName: "sales"
                            label: Kit.tr("Record sale", "Rubuta ciniki")
                            onClicked: screen.historyState.recordSale()
                        }
                    },
                    Component { Item { implicitWidth: 8 } }
                ]
            }

            SalesSearchBar {
                id: search
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                historyState: screen.historyState
            }

            PazunoCard {
                id: tableCard
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                padding: 0
                clip_: true

                // Waiting: placeholders only while the first load runs over an empty list.
                Column {
                    objectName: "skeleton"
                    visible: screen.historyState.wideContent === "loading"
                    width: tableCard.width - 32
                    x: 16; y: 16
                    spacing: 12
                    Repeater {
                        model: 8
                        PazunoSkeletonBox { width: parent.width; boxHeight: 48; cornerRadius: 8 }
                    }
                }
                PazunoEmptyState {
                    objectName: "emptyState"
                    width: tableCard.width
                    height: tableCard.height
                    visible: screen.historyState.wideContent === "empty"
                    compact: true
                    title: screen.historyState.emptyTitle
                    message: screen.historyState.emptyMessage
                    icon: screen.historyState.emptyIcon
                }
                PazunoEmptyState {
                    objectName: "errorState"
                    width: tableCard.width
                    height: tableCard.height
                    visible: screen.historyState.wideContent === "error"
                    compact: true
                    error: true
                    title: Kit.tr("Couldn't load your sales", "Ba a iya loda cinikanku ba")
                    message: screen.historyState.errorMessage
                    icon: "cloud_off"
                    actionLabel: Kit.tr("Try again", "Sake gwadawa")
                    actionIcon: "refresh"
                    hasAction: true
                    onAction: screen.historyState.refresh()
                }

                ColumnLayout {
                    visible: screen.historyState.wideContent === "list"
                    width: tableCard.width
                    height: tableCard.height
                    spacing: 0

                    // Column headings.
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 40
                        color: Theme.colors.surfaceMuted
                        HistoryRowLayout {
                            anchors.fill: parent
                            columns: screen.columns
                            cells: [
                                Kit.tr("Customer", "Abokin ciniki"), Kit.tr("Amount", "Kuɗi"),
                                Kit.tr("Payment", "Biya"), Kit.tr("Sync", "Daidaitawa")
                            ]
                        }
                    }

                    ListView {
                        id: table
                        objectName: "salesTable"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        model: screen.historyState.rowModel
                        // Rows are made as they come into view, none ahead of it: a row still being
                        // built ahead when a search replaces the list would be cancelled by a number
                        // the new list no longer has (and the view would wait for it).
                        cacheBuffer: 0
                        boundsBehavior: Flickable.StopAtBounds
                        keyNavigationEnabled: false
                        activeFocusOnTab: true
                        ScrollBar.vertical: KitScrollBar {}
                        delegate: HistoryTableRow {
                            required property var rowData
                            required property int index
                            row: rowData
                            width: table.width
                            columns: screen.columns
                            selected: row.id === screen.historyState.selectedId && screen.historyState.hasSelection
                            keyboardCurrent: table.activeFocus && table.currentIndex === index
                            onClicked: {
                                table.currentIndex = index
                                screen.historyState.selectRow(index)
                            }
                        }
                        footer: Rectangle {
                            width: table.width
                            height: 56
                            color: "transparent"
                            Rectangle { width: parent.width; height: 1; color: Theme.colors.border }
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 16
                                anchors.rightMargin: 16
                                KitText {
                                    objectName: "showingText"
                                    Layout.fillWidth: true
                                    text: screen.historyState.showingText
                                    textStyle: Theme.text.bodySmall
                                    color: Theme.colors.textSecondary
                                }
                                ProgressArc {
                                    objectName: "pagingIndicator"
                                    visible: screen.historyState.isFetchingMore
                                    width: 20; height: 20
                                    strokeWidth: 2
                                    color: Theme.colors.brand
                                }
                                HistoryButton {
                                    objectName: "loadMoreButton"
                                    visible: !screen.historyState.isFetchingMore && screen.historyState.hasMore
                                    kind: "text"
                                    iconName: "arrow_downward"
                                    label: Kit.tr("Load more", "Ƙara lodawa")
                                    onClicked: screen.historyState.loadMore()
                                }
                                KitText {
                                    objectName: "allLoadedText"
                                    visible: !screen.historyState.isFetchingMore && !screen.historyState.hasMore
                                    text: Kit.tr("All sales loaded.", "An loda duk cinikai.")
                                    textStyle: Theme.text.bodySmall
                                    color: Theme.colors.textMuted
                                }
                            }
                        }
                        onContentYChanged: screen.historyState.scrolled(contentY - originY, Math.max(0, contentHeight - height), 150)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.colors.border
        }

        // ---- right pane
        Rectangle {
            objectName: "rightPane"
            Layout.fillHeight: true
            Layout.preferredWidth: screen.rightPaneWidth
            color: Kit.alpha(Theme.colors.brand, 0.04)

            SalesDashboardOverview {
                anchors.fill: parent
                visible: !screen.historyState.hasSelection
                historyState: screen.historyState
            }
            // One panel per selected sale: another sale builds a new panel with its own
            // detail controller; the same sale handed over again updates the panel.
            Repeater {
                model: screen.panelKey === "" ? [] : [screen.panelKey]
                delegate: SaleDetailPanel {
                    anchors.fill: parent
                    sale: screen.historyState.selectedSale
                    onCloseRequested: screen.historyState.selectedSaleDeleted()
                }
            }
        }
    }

    // The selected sale's id ("" without a selection); a string property notifies only
    // when it changes, so an updated copy of the same sale keeps its panel.
    readonly property string panelKey: screen.historyState.hasSelection ? "sale:" + screen.historyState.selectedId : ""

    // The longest amount listed, drawn as its row draws it: the Amount column's width.
    PazunoMoney {
        id: widestAmount
        visible: false
        amount: screen.historyState.widestAmount
        font.weight: Font.DemiBold
    }
    // What each column of the table needs for its usual widest content: the customer's
    // time and "12 items" under the name, the longest amount listed (at least
    // "₦125,000.00"), "Part paid", "Not synced yet".
    readonly property real amountNeed: Math.max(96, Math.ceil(widestAmount.implicitWidth))
    readonly property var columnNeeds: [214, amountNeed, 88, 128]
    readonly property real neededRows: columnNeeds.reduce((a, b) => a + b, 0)
    // The table pane needs its columns, their padding (16 each side) and spacing (20) and
    // the card's margins (16 each side).
    readonly property real neededTablePane: neededRows + 32 + 60 + 32
    // The right pane takes 4 parts of 10 where the table keeps what it needs beside it;
    // otherwise it gives way to the table, but never below the room for two overview cards
    // side by side (2 x 160, 16 apart, 16 margins), nor below its 4 parts where those are less.
    readonly property real rightPaneWidth: {
        const parts = width * 0.4
        const floor = Math.min(parts, 2 * 160 + 16 + 32)
        return Math.round(Math.max(floor, Math.min(parts, width - 1 - neededTablePane)))
    }

    // The table's column widths. With room to spare each column has its need and an even
    // share of the rest, Amount (past its figure), Payment and Sync up to 130, 130 and 150,
    // the customer whatever is left (its cell stops at 220). Short of room the customer
    // gives way (its lines end in an ellipsis), so the amount, the payment and the sync stay
    // whole while it keeps 120; with less than that, each its need scaled down (an amount
    // wider than its column is then drawn smaller, never cut).
    readonly property var columns: {
        const avail = Math.max(0, tableCard.width - 32 - 60)
        const needs = screen.columnNeeds
        if (avail < screen.neededRows) {
            const others = needs[1] + needs[2] + needs[3]
            if (avail - others >= 120) return [avail - others, needs[1], needs[2], needs[3]]
            return needs.map(need => need * avail / screen.neededRows)
        }
        const extra = (avail - screen.neededRows) / 4
        const amount = Math.min(Math.max(130, needs[1]), needs[1] + extra)
        const payment = Math.min(130, needs[2] + extra)
        const sync = Math.min(150, needs[3] + extra)
        return [avail - amount - payment - sync, amount, payment, sync]
    }

    // Enter opens the current row; with Ctrl, Alt or Meta held it is another key (Ctrl+Enter
    // completes a sale at the till) and opens nothing here.
    function openCurrentRow(event) {
        const held = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
        if (!held && table.currentIndex >= 0) historyState.openRow(table.currentIndex)
    }

    // Moves the selection one row up or down (keyboard), from the selected sale's row;
    // without a selected sale shown, the first row.
    function moveSelection(step) {
        const count = table.count
        if (count === 0) return
        const from = screen.historyState.selectedRowIndex()
        const next = from < 0 ? 0 : Math.max(0, Math.min(count - 1, from + step))
        selectRowAt(next)
    }
    function selectRowAt(index) {
        table.currentIndex = index
        table.positionViewAtIndex(index, ListView.Contain)
        screen.historyState.selectRow(index)
    }
}
