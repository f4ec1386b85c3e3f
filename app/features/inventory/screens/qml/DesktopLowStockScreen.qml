import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The wide low-stock screen: heading and search, the two summary tiles, and the grid of
// products running low (tiles 180 tall, columns at most 540 wide), which makes only the
// tiles in view.
Item {
    id: screen
    objectName: "desktopLowStockScreen"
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

    // The body scrolls as one: the heading, the summary and the states move with the grid's
    // header. The grid makes only the tiles in view (and a row or two beyond), so a list of
    // thousands costs what a screenful does.
    Item {
        id: area
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        GridView {
            id: grid
            objectName: "lowStockGrid"
            // The column, at most 1200 wide and centred; a cell holds a tile and the 16
            // pixels after it, so the grid is 16 wider than the column it fills.
            readonly property real columnWidth: Math.min(1200, area.width - 48)
            readonly property int columns: Math.max(1, Math.ceil((columnWidth + 16) / (540 + 16)))
            x: (area.width - columnWidth) / 2
            width: columnWidth + 16
            height: area.height
            cellWidth: Math.floor(width / columns)
            cellHeight: 180 + 16
            boundsBehavior: Flickable.StopAtBounds
            // Tiles are made as they come into view and let go as they leave it. Qt 6.4's
            // grid, reusing its tiles, left the tiles of rows a search or a reload removed
            // on screen.
            // No current tile: the keyboard goes from tile to tile by itself, and a current
            // tile would be kept made (and shown) after its product left the list.
            currentIndex: -1
            // Empty unless there are products to show (loading, none, or none matching).
            model: lowStockState.rowModel
            ScrollBar.vertical: scrollBar

            // Room for the heading above the tiles; the heading itself lies over the grid
            // (below) and moves with this room: inside the grid, the search field would lose
            // the keyboard to the grid's current tile.
            header: Item { width: grid.columnWidth; height: heading.implicitHeight + 16 }
            footer: Item { width: grid.columnWidth; height: 8 }

            delegate: Item {
                id: cell
                required property var rowData
                required property int index
                function takeKeyboard(first) { tile.item.takeKeyboard(first) }
                width: grid.cellWidth
                height: grid.cellHeight
                // The tile, once the opening has come to this cell (see lowStockTiles).
                Loader {
                    id: tile
                    width: cell.width - 16
                    height: 180
                    active: cell.index < lowStockTiles.made
                    sourceComponent: LowStockTile {
                        objectName: "lowStockTile"
                        product: cell.rowData
                        wide: true
                        onDetails: lowStockState.openProduct(cell.index)
                        onRestock: lowStockState.restock(cell.index)
                        // The keyboard walks the tiles in the list's order, a tile not made
                        // yet included: Tab past the last button goes to the next tile's
                        // first, Shift+Tab before the first to the one before's last.
                        onLeaveForward: (event) => event.accepted = lowStockTiles.moveTo(cell.index + 1, true)
                        onLeaveBackward: (event) => event.accepted = lowStockTiles.moveTo(cell.index - 1, false)
                        // The tile the keyboard is in stays in view.
                        onActiveFocusChanged: if (activeFocus) grid.positionViewAtIndex(cell.index, GridView.Contain)
                    }
                }
            }
        }
        // The heading, the search, the summary and the states: over the grid, at the place
        // of its header, so they scroll with the tiles.
        ColumnLayout {
            id: heading
            x: grid.x
            y: grid.headerItem ? grid.headerItem.y - grid.contentY : 0
            width: grid.columnWidth
            spacing: 16
            Item { Layout.preferredHeight: 8 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                // The heading takes the room left, so the search sits at the right end (a
                // layout grows only as far as one of its children may).
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("Products running low", "Kayan da suka kusa ƙarewa")
                        textStyle: Theme.text.headlineSmall
                        weight: Font.Bold
                        color: Theme.colors.textPrimary
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("Restock these soon to keep selling.", "Ku sake sayo waɗannan da wuri don ci gaba da sayarwa.")
                        color: Theme.colors.textSecondary
                    }
                }
                LowStockSearchField {
                    id: search
                    shown: screen.shown
                    Layout.fillWidth: false
                    Layout.preferredWidth: 320
                    lowState: lowStockState
                    label: Kit.tr("Search products", "Nemi kaya")
                    Component.onCompleted: input.forceActiveFocus()
                }
            }

            RowLayout {
                objectName: "summaryRow"
                Layout.fillWidth: true
                visible: lowStockState.total > 0
                spacing: 16
                SummaryTile {
                    objectName: "lowTile"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: "warning"
                    accent: Theme.colors.warning
                    background: Theme.colors.warningSoft
                    title: lowStockState.lowSummary
                    subtitle: Kit.tr("At or below their low-stock level.", "Sun kai ko sun gaza matakin ƙarewarsu.")
                }
                SummaryTile {
                    objectName: "outTile"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: "remove_cart"
                    accent: Theme.colors.danger
                    background: Theme.colors.dangerSoft
                    title: lowStockState.outSummary
                    subtitle: Kit.tr("Restock these first.", "Ku fara sake sayo waɗannan.")
                }
            }

            // The placeholders and the empty states are made only while they show: an
            // opening with products running low needs neither.
            Loader {
                Layout.fillWidth: true
                active: lowStockState.content === "skeleton"
                visible: active
                sourceComponent: PazunoSkeletonGrid {
                    objectName: "skeleton"
                    columns: 3
                    tiles: 6
                }
            }
            Loader {
                Layout.fillWidth: true
                active: lowStockState.content === "empty" || lowStockState.content === "noMatch"
                visible: active
                sourceComponent: LowStockContent {
                    lowState: lowStockState
                    onClearSearch: search.text = ""
                }
            }
        }
        // Tab from the search goes on to the first tile (the tiles lie in the grid,
        // elsewhere in the focus chain), or past them when there are none; Shift+Tab reaching
        // it goes back to the search.
        Control {
            objectName: "toTheTiles"
            focusPolicy: Qt.TabFocus
            onActiveFocusChanged: {
                if (!activeFocus) return
                if (focusReason === Qt.BacktabFocusReason) {
                    search.takeKeyboard()
                } else if (!lowStockTiles.moveTo(0, true)) {
                    const next = nextItemInFocusChain(true)
                    if (next) next.forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }
        KitScrollBar {
            id: scrollBar
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            orientation: Qt.Vertical
        }
    }

    QtObject {
        id: lowStockTiles
        // The cells that have their tile: those before `made`. The opening draws its form
        // first, then makes the tiles of the cells the grid holds (those in view and the
        // row or two it keeps beyond) a row per frame, so that no one wait of the window
        // holds the form and a screenful of tiles; once those are made (or the keyboard
        // goes to a tile), every cell makes its tile as it comes.
        readonly property int every: 2147483647
        property int made: 0
        function makeNextRow() {
            if (made >= every) return  // a key move made them all meanwhile
            made += grid.columns
            if (made >= grid.count || !grid.itemAtIndex(made)) made = every
        }

        // The tile at `row` made and brought into view, and its first (or last) button given
        // the keyboard; before the first tile, the search. False when there is no such row.
        function moveTo(row, first) {
            if (row < 0) {
                search.takeKeyboard()
                return true
            }
            if (row >= grid.count) return false
            made = every
            grid.positionViewAtIndex(row, GridView.Contain)
            const cell = grid.itemAtIndex(row)
            if (!cell) return false
            cell.takeKeyboard(first)
            return true
        }
    }
    // A frame drawn, the next row of the screenful made (the frame of the form first): one
    // row per frame the window draws, however slowly it draws them, reported on this thread
    // whichever thread renders. The tiles made ask for the next frame themselves.
    FrameWatch {
        objectName: "tileRows"
        readonly property bool running: armed
        window: grid.Window.window
        repeats: true
        armed: lowStockTiles.made < lowStockTiles.every && grid.count > 0
        onFrameDrawn: lowStockTiles.makeNextRow()
    }
}
