import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// The wide inventory list: app bar with the low-stock chip, refresh and "Add product";
// the low-stock banner, search and category filter, the frozen column header and the
// rows, at most 1200 wide. Only the rows scroll.
Item {
    id: screen
    objectName: "desktopInventoryScreen"
    required property var listState
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Inventory", "Kayayyaki")
        automaticBack: false
        // "Add product" ends where the list below it does.
        trailingMargin: (screen.width - content.width) / 2
        actions: [
            Component {
                CompactButton {
                    objectName: "lowStockChip"
                    visible: screen.listState.lowStockCount > 0
                    kind: "tonal"
                    accent: Theme.colors.warning
                    tonalBackground: Theme.colors.warningSoft
                    iconName: "warning"
                    label: screen.listState.lowStockChip
                    onClicked: screen.listState.openLowStock()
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
            Component { Item { implicitWidth: 8 } },
            Component {
                CompactButton {
                    objectName: "addProductButton"
                    visible: screen.listState.isManagerOrAdmin
                    iconName: "add"
                    label: Kit.tr("Add product", "Ƙara kaya")
                    onClicked: screen.listState.addProduct()
                }
            }
        ]
    }

    ColumnLayout {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 16
        width: Math.min(1200, parent.width - 48)
        spacing: 12

        LowStockBanner { Layout.fillWidth: true; listState: screen.listState }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PazunoTextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                label: Kit.tr("Search products", "Nemi kaya")
                hint: Kit.tr("Search by name, category or SKU", "Nemi da suna, rukuni ko SKU")
                text: screen.listState.searchText
                prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
                suffix: Component {
                    KitIconButton {
                        objectName: "clearSearch"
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
            ComboBox {
                id: categoryBox
                indicator: KitComboArrow {}
                rightPadding: 40
                objectName: "categoryFilter"
                Layout.preferredWidth: 240
                Layout.alignment: Qt.AlignBottom
                implicitHeight: 48
                readonly property var entries: [""].concat(screen.listState.categories)
                model: entries.length
                currentIndex: entries.indexOf(screen.listState.selectedCategory)
                displayText: currentIndex < 0 ? Kit.tr("Filter by category", "Tace da rukuni")
                           : currentIndex === 0 ? Kit.tr("All categories", "Duk rukunoni")
                           : entries[currentIndex]
                delegate: ItemDelegate {
                    required property int index
                    width: categoryBox.width
                    contentItem: KitText {
                        text: index === 0 ? Kit.tr("All categories", "Duk rukunoni") : categoryBox.entries[index]
                        weight: index === 0 ? Font.DemiBold : Font.Normal
                        color: Theme.colors.textPrimary
                    }
                    background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
                    highlighted: categoryBox.highlightedIndex === index
                }
                onActivated: (index) => screen.listState.selectedCategory = entries[index]
                contentItem: RowLayout {
                    spacing: 8
                    PazunoIcon { Layout.leftMargin: 12; name: "filter"; size: 18; color: Theme.colors.textSecondary }
                    KitText {
                        Layout.fillWidth: true
                        text: categoryBox.displayText
                        color: categoryBox.currentIndex < 0 ? Theme.colors.textMuted : Theme.colors.textPrimary
                        elide: Text.ElideRight
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: Theme.colors.surface
                    border.width: categoryBox.visualFocus ? 2 : 1
                    border.color: categoryBox.visualFocus ? Theme.colors.brand : Theme.colors.border
                }
                popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 8 }
            }
        }

        // The frozen column header.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 36
            radius: 8
            color: Theme.colors.surfaceMuted
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 16
                readonly property real share: Math.max(0, width - 52 - 128 - 4 * spacing) / 7
                Item { Layout.preferredWidth: 52 }
                KitText { Layout.preferredWidth: header.share * 3; text: Kit.tr("Product", "Kaya"); textStyle: Theme.text.bodySmall; weight: Font.DemiBold; color: Theme.colors.textSecondary }
                KitText { Layout.preferredWidth: header.share * 2; text: Kit.tr("Stock", "Ajiya"); textStyle: Theme.text.bodySmall; weight: Font.DemiBold; color: Theme.colors.textSecondary }
                KitText { Layout.preferredWidth: header.share * 2; horizontalAlignment: Text.AlignRight; text: Kit.tr("Selling price", "Farashin sayarwa"); textStyle: Theme.text.bodySmall; weight: Font.DemiBold; color: Theme.colors.textSecondary }
                KitText { Layout.preferredWidth: 128; horizontalAlignment: Text.AlignRight; rightPadding: 48; text: Kit.tr("Actions", "Ayyuka"); textStyle: Theme.text.bodySmall; weight: Font.DemiBold; color: Theme.colors.textSecondary }
            }
        }

        ListArea {
            id: listArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            listState: screen.listState
            skeleton: Component { PazunoSkeletonList { objectName: "skeleton"; count: 8 } }
            list: Component {
                ListView {
                    id: view
                    objectName: "productList"
                    clip: true
                    spacing: 8
                    model: screen.listState.rowModel
                    // Rows are made as they come into view, none ahead of it: a row still being
                    // built ahead when a search replaces the list would be cancelled by a number
                    // the new list no longer has (and the view would wait for it).
                    cacheBuffer: 0
                    boundsBehavior: Flickable.StopAtBounds
                    // A row leaving the view is kept for the next one coming in rather than
                    // destroyed and made again; it forgets its keyboard place when put aside.
                    reuseItems: true
                    // In the margin beside the rows, clear of their cards' borders.
                    ScrollBar.vertical: KitScrollBar {
                        parent: screen
                        x: content.x + content.width + 4
                        y: content.y + listArea.y
                        height: listArea.height
                    }
                    // Page Up and Page Down move the keyboard a page of rows, Home and End
                    // to the first and the last row loaded (keys the focused row passes up).
                    Keys.onPressed: (event) => {
                        const rowHeight = (view.currentItem ? view.currentItem.height : 84) + view.spacing
                        const to = event.modifiers === Qt.NoModifier
                            ? Kit.pagedRow(event.key, view.currentIndex, view.count, Math.floor(view.height / rowHeight))
                            : -1
                        event.accepted = to >= 0
                        if (to < 0) return
                        view.currentIndex = to
                        view.positionViewAtIndex(to, ListView.Contain)
                        const row = view.itemAtIndex(to)
                        if (row) row.forceActiveFocus(Qt.TabFocusReason)
                    }
                    delegate: DesktopProductRow {
                        id: productRow
                        required property var rowData
                        required property int index
                        width: view.width
                        product: rowData
                        canManage: screen.listState.isManagerOrAdmin
                        onOpen: screen.listState.openProduct(index)
                        onEdit: screen.listState.editProduct(index)
                        onAdjust: screen.listState.adjustProduct(index)
                        // The view's current row follows the keyboard: a row inserted above
                        // moves the current index, and the view hands its focus to the
                        // current row, which must be this one.
                        onActiveFocusChanged: if (activeFocus) view.currentIndex = index
                        // Put aside, a row is out of the keyboard's road: hidden, and holding no focus.
                        ListView.onPooled: {
                            productRow.forget()
                            productRow.visible = false
                        }
                        ListView.onReused: productRow.visible = true
                    }
                    // Under the last row: the paging indicator while a page loads, then
                    // room for the shell's floating "Add product" button (56 high, 16 above
                    // the window's edge), so the last row's actions scroll clear of it.
                    footer: Item {
                        objectName: "listEnd"
                        width: view.width
                        height: (screen.listState.isFetchingMore ? 56 : 8) + 80
                        ProgressArc {
                            objectName: "pagingIndicator"
                            visible: screen.listState.isFetchingMore
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 16
                            width: 24; height: 24
                            strokeWidth: 2
                            color: Theme.colors.brand
                        }
                    }
                    onContentYChanged: screen.listState.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                }
            }
        }
    }
}
