import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// The narrow sales history: the bar (back to the till, refresh, the date buttons), the
// search bar, the sync filter and the not-synced banner above one list of sale cards;
// pull down at the top to reload from the first page. Ctrl+F focuses the search; Esc
// clears it. The keys act only while the page is shown.
FocusScope {
    id: screen
    objectName: "mobileSalesHistoryScreen"
    required property var historyState
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property alias list: view
    focus: true
    Component.onCompleted: forceActiveFocus()

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown
        onActivated: searchBar.field.input.forceActiveFocus()
    }
    Shortcut {
        sequence: "Esc"
        enabled: screen.shown && screen.historyState.searchText !== ""
        onActivated: searchBar.clear()
    }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        centerTitle: false
        leading: Component {
            KitIconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                tooltip: Kit.tr("Back to record sale", "Koma rubuta ciniki")
                focusPolicy: Qt.StrongFocus
                onTapped: screen.historyState.back()
            }
        }
        titleComponent: Component {
            RowLayout {
                spacing: 8
                KitText {
                    text: Kit.tr("Sales history", "Tarihin cinikai")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                }
                Rectangle {
                    // No count of a list that did not load (it would read 0).
                    visible: screen.historyState.narrowContent !== "error"
                    implicitWidth: countText.implicitWidth + 14
                    implicitHeight: 22
                    radius: 11
                    color: Kit.alpha(Theme.colors.brand, 0.12)
                    Text {
                        id: countText
                        textFormat: Text.PlainText
                        objectName: "countPillText"
                        anchors.centerIn: parent
                        // "—" while the first load runs: the count is not known yet.
                        text: screen.historyState.wideContent === "loading"
                              ? "\u2014" : screen.historyState.filteredCount
                        font.family: Theme.moneyFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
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
            Component {
                KitIconButton {
                    objectName: "clearDatesButton"
                    visible: screen.historyState.hasDateFilter
                    iconName: "clear_all"
                    tooltip: Kit.tr("Clear date filter", "Cire tacewar kwanan wata")
                    focusPolicy: Qt.StrongFocus
                    onTapped: screen.historyState.clearDates()
                }
            },
            Component {
                KitIconButton {
                    id: dateButton
                    objectName: "dateFilterButton"
                    iconName: "calendar"
                    color: screen.historyState.hasDateFilter ? Theme.colors.onBrand : Theme.colors.brand
                    tooltip: Kit.tr("Filter by date", "Tace da kwanan wata")
                    focusPolicy: Qt.StrongFocus
                    onTapped: dateDialog.openPicker()
                    Rectangle {
                        z: -1
                        anchors.centerIn: parent
                        width: 36; height: 36; radius: 18
                        color: screen.historyState.hasDateFilter ? Theme.colors.brand : Kit.alpha(Theme.colors.brand, 0.12)
                    }
                    Rectangle {
                        objectName: "dateFilterDot"
                        visible: screen.historyState.hasDateFilter
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 4
                        width: 8; height: 8; radius: 4
                        color: Theme.colors.danger
                    }
                }
            },
            Component { Item { implicitWidth: 4 } }
        ]
    }

    // The search bar, the sync filter and the not-synced banner stay above the list.
    Column {
        id: top
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: 8
        bottomPadding: 12
        spacing: 12
        SalesSearchBar {
            id: searchBar
            x: 12
            width: top.width - 24
            historyState: screen.historyState
        }
        // The sync filter: stored values "All", "Synced", "Unsynced".
        Row {
            id: segments
            objectName: "syncFilter"
            x: 12
            width: top.width - 24
            height: 36
            Repeater {
                model: [
                    { value: "All", label: Kit.tr("All", "Duka") },
                    { value: "Synced", label: Kit.tr("Synced", "An daidaita") },
                    { value: "Unsynced", label: Kit.tr("Not synced", "Ba a daidaita ba") }
                ]
                AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    objectName: "segment_" + modelData.value
                    readonly property bool chosen: screen.historyState.syncFilter === modelData.value
                    width: segments.width / 3
                    height: segments.height
                    focusPolicy: Qt.StrongFocus
                    checkable: false
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: chosen
                    Accessible.name: modelData.label
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    onClicked: screen.historyState.syncFilter = modelData.value
                    background: Rectangle {
                        radius: 8
                        color: segment.chosen ? Kit.alpha(Theme.colors.brand, 0.16) : Theme.colors.surface
                        border.width: segment.visualFocus ? 2 : 1
                        border.color: segment.visualFocus || segment.chosen ? Theme.colors.brand : Theme.colors.border
                    }
                    contentItem: KitText {
                        text: segment.modelData.label
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textStyle: Theme.text.labelMedium
                        weight: segment.chosen ? Font.DemiBold : Font.Normal
                        color: segment.chosen ? Theme.colors.brand : Theme.colors.textSecondary
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
            }
        }
        // The not-synced banner: whatever the filter, when a loaded sale is not synced.
        Column {
            objectName: "syncBanner"
            visible: screen.historyState.unsyncedCount > 0
            x: 12
            width: top.width - 24
            spacing: 4
            RowLayout {
                width: parent.width
                PazunoSyncChip {
                    objectName: "bannerChip"
                    syncState: screen.historyState.isSyncRunning ? 1 : 2
                    label: screen.historyState.isSyncRunning
                           ? Kit.tr("Syncing…", "Ana daidaitawa…")
                           : screen.historyState.unsyncedCount + Kit.tr(" not synced yet", " ba a daidaita ba tukuna")
                }
                Item { Layout.fillWidth: true }
                HistoryButton {
                    objectName: "syncNowButton"
                    kind: "text"
                    iconName: "sync"
                    enabled: !screen.historyState.isSyncRunning
                    label: Kit.tr("Sync now", "Daidaita yanzu")
                    onClicked: screen.historyState.syncNow()
                }
            }
            KitText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: Kit.tr("Saved on this phone. They will sync when you're back online.",
                             "An ajiye su a wannan wayar. Za a daidaita su idan intanet ta dawo.")
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
            }
        }
    }

    ListView {
        id: view
        objectName: "salesList"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: 12
        boundsBehavior: Flickable.DragOverBounds
        // Always scrollable, so the list can be pulled down when it is short too.
        readonly property bool showsList: screen.historyState.narrowContent === "list"
        model: showsList ? screen.historyState.rowModel : null
        // Rows are made as they come into view, none ahead of it: a row still being
        // built ahead when a search replaces the list would be cancelled by a number
        // the new list no longer has (and the view would wait for it).
        cacheBuffer: 0
        ScrollBar.vertical: KitScrollBar {}

        header: Column {
            id: head
            width: view.width
            spacing: 12
            bottomPadding: 12
            // Waiting, empty and failure take the place of the list.
            Column {
                objectName: "skeleton"
                visible: screen.historyState.narrowContent === "loading"
                x: 12
                width: parent.width - 24
                spacing: 12
                Repeater {
                    model: screen.historyState.narrowContent === "loading" ? 8 : 0
                    PazunoSkeletonCard { width: parent.width; height: 76 }
                }
            }
            PazunoEmptyState {
                objectName: "emptyState"
                visible: screen.historyState.narrowContent === "empty"
                width: parent.width
                height: Math.max(280, view.height - 24)
                title: screen.historyState.emptyTitle
                message: screen.historyState.emptyMessage
                icon: screen.historyState.emptyIcon
            }
            PazunoEmptyState {
                objectName: "errorState"
                visible: screen.historyState.narrowContent === "error"
                width: parent.width
                height: Math.max(280, view.height - 24)
                error: true
                title: Kit.tr("Couldn't load your sales", "Ba a iya loda cinikanku ba")
                message: screen.historyState.errorMessage
                icon: "cloud_off"
                actionLabel: Kit.tr("Try again", "Sake gwadawa")
                actionIcon: "refresh"
                hasAction: true
                onAction: screen.historyState.refresh()
            }
        }

        delegate: MobileSaleCard {
            required property var rowData
            required property int index
            objectName: "saleCard"
            x: 12
            width: view.width - 24
            sale: rowData
            onOpen: screen.historyState.openRow(index)
            onShare: screen.historyState.shareRow(index)
        }

        footer: Item {
            width: view.width
            height: Math.max(footerColumn.implicitHeight + 24, 100)
            Column {
                id: footerColumn
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                ProgressArc {
                    objectName: "pagingIndicator"
                    visible: screen.historyState.isFetchingMore
                    width: 24; height: 24
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
                HistoryButton {
                    objectName: "loadMoreButton"
                    visible: !screen.historyState.isFetchingMore && screen.historyState.hasMore && screen.historyState.loadedCount > 0
                    kind: "text"
                    iconName: "arrow_downward"
                    label: Kit.tr("Load more sales", "Ƙara loda cinikai")
                    onClicked: screen.historyState.loadMore()
                }
                KitText {
                    objectName: "allLoadedText"
                    visible: !screen.historyState.isFetchingMore && !screen.historyState.hasMore && screen.historyState.loadedCount > 0
                    text: screen.historyState.allLoadedText
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textMuted
                }
            }
        }

        onContentYChanged: screen.historyState.scrolled(contentY - originY, Math.max(0, contentHeight - height), 200)
        onDragEnded: if (contentY - originY < -64) screen.historyState.refresh()

        ProgressArc {
            objectName: "pullIndicator"
            visible: view.contentY - view.originY < -24
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 28; height: 28
            strokeWidth: 2.5
            color: Theme.colors.brand
        }
    }

    DateRangeDialog {
        id: dateDialog
        historyState: screen.historyState
    }
}
