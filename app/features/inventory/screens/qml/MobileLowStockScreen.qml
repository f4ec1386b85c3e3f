import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The narrow low-stock screen: search, the summary box and one card per product running
// low, made only as they come into view; pull down to reload.
Item {
    id: screen
    objectName: "mobileLowStockScreen"
    // The page is the one in front (handed down from the router's page host). Shown again
    // (a page above it closed), the list is asked for again unless it is fresh.
    property bool shown: true
    onShownChanged: if (shown) lowStockState.showAgain()
    LowStockState { id: lowStockState; shown: screen.shown }

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Low stock", "Kaya sun kusa ƙarewa")
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
        actions: [
            Component {
                KitIconButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    tooltip: Kit.tr("Refresh", "Sabunta")
                    focusPolicy: Qt.StrongFocus
                    onTapped: lowStockState.refresh()
                }
            },
            Component { Item { implicitWidth: 8 } }
        ]
    }

    // The body scrolls as one: the search, the summary and the states above the cards are
    // the list's header. The list makes only the cards in view and puts a card leaving the
    // view aside for the next one coming in.
    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        ListView {
            id: list
            objectName: "lowStockList"
            anchors.fill: parent
            leftMargin: 12
            rightMargin: 12
            spacing: 12
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            reuseItems: true
            // No current tile: the keyboard goes from tile to tile by itself, and a current
            // tile would be kept made (and shown) after its product left the list.
            currentIndex: -1
            // Empty unless there are products to show (loading, none, or none matching).
            model: lowStockState.rowModel
            onDragEnded: if (contentY - originY < -64) lowStockState.refresh()

            // Room for the search and the summary above the cards; they lie over the list
            // (below) and move with this room: inside the list, the search field would lose
            // the keyboard to the list's current card.
            header: Item { width: list.width - 24; height: heading.implicitHeight + 12 }
            footer: Item { width: list.width - 24; height: 12 }

            delegate: LowStockTile {
                id: card
                objectName: "lowStockTile"
                required property var rowData
                required property int index
                width: list.width - 24
                product: rowData
                wide: false
                onDetails: lowStockState.openProduct(index)
                onRestock: lowStockState.restock(index)
                // The keyboard walks the cards in the list's order (see the wide grid).
                onLeaveForward: (event) => event.accepted = lowStockCards.moveTo(index + 1, true)
                onLeaveBackward: (event) => event.accepted = lowStockCards.moveTo(index - 1, false)
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                // Put aside, a card is out of the keyboard's road: hidden, and holding no focus.
                ListView.onPooled: {
                    card.visible = false
                    if (card.activeFocus) list.forceActiveFocus()
                }
                ListView.onReused: card.visible = true
            }
        }
        // The search, the summary and the states: over the list, at the place of its header,
        // so they scroll with the cards.
        ColumnLayout {
            id: heading
            x: 12
            y: list.headerItem ? list.headerItem.y - list.contentY : 0
            width: list.width - 24
            spacing: 12
            Item { Layout.preferredHeight: 0 }
            LowStockSearchField {
                id: search
                shown: screen.shown
                Layout.fillWidth: true
                lowState: lowStockState
                label: Kit.tr("Search", "Nema")
                Component.onCompleted: input.forceActiveFocus()
            }
            Rectangle {
                objectName: "summaryBox"
                Layout.fillWidth: true
                visible: lowStockState.total > 0
                implicitHeight: summary.implicitHeight + 24
                radius: 12
                color: Theme.colors.warningSoft
                RowLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    PazunoIcon { name: "warning"; color: Theme.colors.warning; size: 22 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        KitText { objectName: "summaryText"; text: lowStockState.totalSummary; weight: Font.Bold; color: Theme.colors.textPrimary }
                        KitText {
                            Layout.fillWidth: true
                            text: Kit.tr("Restock soon to keep selling.", "Ku sake sayo kaya da wuri don ci gaba da sayarwa.")
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            PazunoSkeletonListSliver {
                objectName: "skeleton"
                visible: lowStockState.content === "skeleton"
                Layout.fillWidth: true
                cards: 6
                trailing: true
            }
            LowStockContent {
                Layout.fillWidth: true
                visible: lowStockState.content === "empty" || lowStockState.content === "noMatch"
                lowState: lowStockState
                inventoryLabel: Kit.tr("Go to inventory", "Je zuwa kayayyaki")
                onClearSearch: search.text = ""
            }
        }
        // Tab from the search goes on to the first card (the cards lie in the list,
        // elsewhere in the focus chain), or past them when there are none; Shift+Tab reaching
        // it goes back to the search.
        Control {
            objectName: "toTheTiles"
            focusPolicy: Qt.TabFocus
            onActiveFocusChanged: {
                if (!activeFocus) return
                if (focusReason === Qt.BacktabFocusReason) {
                    search.takeKeyboard()
                } else if (!lowStockCards.moveTo(0, true)) {
                    const next = nextItemInFocusChain(true)
                    if (next) next.forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }
    }
    QtObject {
        id: lowStockCards
        // The card at `row` made and brought into view, and its first (or last) stop given
        // the keyboard; before the first card, the search. False when there is no such row.
        function moveTo(row, first) {
            if (row < 0) {
                search.takeKeyboard()
                return true
            }
            if (row >= list.count) return false
            list.positionViewAtIndex(row, ListView.Contain)
            const card = list.itemAtIndex(row)
            if (!card) return false
            card.takeKeyboard(first)
            return true
        }
    }
    ProgressArc {
        visible: list.contentY - list.originY < -64
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        width: 24; height: 24
        strokeWidth: 2
        color: Theme.colors.brand
    }
}
