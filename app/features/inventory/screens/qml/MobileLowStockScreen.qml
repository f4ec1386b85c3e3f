import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory

// The narrow low-stock screen: search, the summary box and one card per product running
// low; pull down to reload.
Item {
    id: screen
    objectName: "mobileLowStockScreen"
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
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) lowStockState.refresh()

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: flick.width - 24
            spacing: 12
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
            Repeater {
                model: lowStockState.content === "items" ? lowStockState.rows : []
                LowStockTile {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    product: modelData
                    wide: false
                    onDetails: lowStockState.openProduct(index)
                    onRestock: lowStockState.restock(index)
                }
            }
        }
    }
    ProgressArc {
        visible: flick.contentY < -64
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        width: 24; height: 24
        strokeWidth: 2
        color: Theme.colors.brand
    }
}
