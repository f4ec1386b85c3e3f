import QtQuick
import QtQml.Models
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help
import Pazuno.Inventory

// The narrow inventory list: app bar with the low-stock button and refresh; the search
// and category bar pinned above the cards; pull down to reload.
Item {
    id: screen
    objectName: "mobileInventoryScreen"
    required property var listState
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Inventory", "Kayayyaki")
        automaticBack: false
        actions: [
            Component {
                KitIconButton {
                    objectName: "lowStockButton"
                    visible: screen.listState.lowStockCount > 0
                    iconName: "warning"
                    color: Theme.colors.warning
                    tooltip: screen.listState.lowStockTooltip
                    focusPolicy: Qt.StrongFocus
                    onTapped: screen.listState.openLowStock()
                    Rectangle {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 2
                        width: Math.max(16, count.implicitWidth + 8)
                        height: 16
                        radius: 8
                        color: Theme.colors.warning
                        KitText {
                            id: count
                            anchors.centerIn: parent
                            text: screen.listState.lowStockCount
                            textStyle: Theme.text.labelSmall
                            weight: Font.Bold
                            color: Theme.colors.onBrand
                        }
                    }
                }
            },
            Component {
                KitIconButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    tooltip: Kit.tr("Refresh", "Sabunta")
                    focusPolicy: Qt.StrongFocus
                    onTapped: screen.listState.refresh()
                }
            },
            Component { Item { implicitWidth: 8 } }
        ]
    }

    // The search-and-filter bar, 76 tall and pinned.
    RowLayout {
        id: searchBar
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        height: 76
        spacing: 8
        PazunoTextField {
            id: search
            objectName: "searchField"
            Layout.fillWidth: true
            hint: Kit.tr("Search products or SKUs", "Nemi kaya ko SKU")
            text: screen.listState.searchText
            Accessible.name: Kit.tr("Search", "Nema")
            prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
            suffix: Component {
                KitIconButton {
                    visible: search.text !== ""
                    iconName: "close"
                    iconSize: 16
                    implicitWidth: 28; implicitHeight: 28
                    onTapped: { search.text = ""; screen.listState.searchText = "" }
                }
            }
            onEdited: (value) => screen.listState.searchText = value
            // Esc first clears a search that holds text.
            Shortcut {
                sequence: "Esc"
                enabled: screen.shown && search.input.activeFocus && search.text !== ""
                onActivated: { search.text = ""; screen.listState.searchText = "" }
            }
            Component.onCompleted: input.forceActiveFocus()
        }
        AbstractButton {
            id: categoryButton
            objectName: "categoryButton"
            readonly property bool selected: screen.listState.selectedCategory !== ""
            implicitHeight: 48
            implicitWidth: categoryRow.implicitWidth + 20
            focusPolicy: Qt.StrongFocus
            Keys.onReturnPressed: menu.open()
            onClicked: menu.open()
            background: Rectangle {
                radius: 10
                color: categoryButton.selected ? Theme.colors.brand : Theme.colors.surface
                border.width: categoryButton.visualFocus ? 2 : 1
                border.color: categoryButton.visualFocus || categoryButton.selected ? Theme.colors.brand : Theme.colors.border
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: Item {
                RowLayout {
                    id: categoryRow
                    anchors.centerIn: parent
                    spacing: 4
                    readonly property color fg: categoryButton.selected ? Theme.colors.onBrand : Theme.colors.textPrimary
                    PazunoIcon { name: "filter"; size: 16; color: categoryRow.fg }
                    KitText {
                        Layout.maximumWidth: 90
                        text: categoryButton.selected ? screen.listState.selectedCategory : Kit.tr("Category", "Rukuni")
                        weight: categoryButton.selected ? Font.Bold : Font.Normal
                        elide: Text.ElideRight
                        color: categoryRow.fg
                    }
                    PazunoIcon { name: "expand_more"; size: 16; color: categoryRow.fg }
                }
            }
            Menu {
                id: menu
                y: categoryButton.height
                MenuItem {
                    text: Kit.tr("All categories", "Duk rukunoni")
                    font.bold: !categoryButton.selected
                    onTriggered: screen.listState.selectedCategory = ""
                }
                MenuSeparator {}
                Instantiator {
                    model: screen.listState.availableCategories
                    delegate: MenuItem {
                        id: categoryItem
                        required property string modelData
                        text: modelData
                        font.bold: modelData === screen.listState.selectedCategory
                        onTriggered: screen.listState.selectedCategory = modelData
                        // A category name is the shop's own: shown as it stands.
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: categoryItem.text
                            font: categoryItem.font
                            color: categoryItem.palette.windowText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
                    onObjectRemoved: (index, object) => menu.removeItem(object)
                }
            }
        }
    }

    ListArea {
        anchors.top: searchBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        listState: screen.listState
        skeleton: Component {
            PazunoSkeletonListSliver { objectName: "skeleton"; cards: 8; trailing: true }
        }
        list: Component {
            ListView {
                id: view
                objectName: "productList"
                clip: true
                spacing: 12
                leftMargin: 12
                rightMargin: 12
                model: screen.listState.rowModel
                // Rows are made as they come into view, none ahead of it: a row still being
                // built ahead when a search replaces the list would be cancelled by a number
                // the new list no longer has (and the view would wait for it).
                cacheBuffer: 0
                boundsBehavior: Flickable.DragOverBounds
                // Cards leaving the view are kept for the next ones (see the wide list).
                reuseItems: true
                header: TutorialPromptCard {
                    width: view.width - 24
                    tutorialId: "add-product"
                    headline: Kit.tr("New to inventory?", "Ba ku saba da kayayyaki ba?")
                }
                delegate: ProductCard {
                    id: productRow
                    required property var rowData
                    required property int index
                    width: view.width - 24
                    product: rowData
                    onOpen: screen.listState.openProduct(index)
                    // The view's current row follows the keyboard (see the wide list).
                    onActiveFocusChanged: if (activeFocus) view.currentIndex = index
                    // Put aside, a row is out of the keyboard's road: hidden, and holding no focus.
                    ListView.onPooled: {
                        productRow.forget()
                        productRow.visible = false
                    }
                    ListView.onReused: productRow.visible = true
                }
                footer: Column {
                    width: view.width - 24
                    spacing: 12
                    topPadding: 12
                    Repeater {
                        model: screen.listState.isFetchingMore ? 2 : 0
                        PazunoSkeletonCard { objectName: "pagingSkeleton"; width: parent.width; height: 72; trailing: true }
                    }
                    Item { width: 1; height: 100 }
                }
                onContentYChanged: screen.listState.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                onDragEnded: if (contentY - originY < -64) screen.listState.refresh()
                ProgressArc {
                    objectName: "pullIndicator"
                    visible: screen.listState.isRefreshing
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    width: 24; height: 24
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
            }
        }
    }
}
