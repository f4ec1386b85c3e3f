import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The wide low-stock screen: heading and search, the two summary tiles, and the grid of
// products running low (tiles 180 tall, columns at most 540 wide).
Item {
    id: screen
    objectName: "desktopLowStockScreen"
    // The page is the one in front (handed down from the router's page host). Shown again
    // (a page above it closed), the list is asked for again unless it is fresh.
    property bool shown: true
    onShownChanged: if (shown) lowStockState.showAgain()
    LowStockState { id: lowStockState }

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

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: (flick.width - width) / 2
            y: 24
            width: Math.min(1200, flick.width - 48)
            spacing: 16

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

            PazunoSkeletonGrid {
                objectName: "skeleton"
                visible: lowStockState.content === "skeleton"
                Layout.fillWidth: true
                columns: 3
                tiles: 6
            }
            LowStockContent {
                Layout.fillWidth: true
                visible: lowStockState.content === "empty" || lowStockState.content === "noMatch"
                lowState: lowStockState
                onClearSearch: search.text = ""
            }
            GridLayout {
                objectName: "lowStockGrid"
                visible: lowStockState.content === "items"
                Layout.fillWidth: true
                columns: Math.max(1, Math.ceil((column.width + 16) / (540 + 16)))
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: lowStockState.rows
                    LowStockTile {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 180
                        product: modelData
                        wide: true
                        onDetails: lowStockState.openProduct(index)
                        onRestock: lowStockState.restock(index)
                    }
                }
            }
        }
    }
}
