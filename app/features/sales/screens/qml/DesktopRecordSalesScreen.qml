import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// The wide till: on the left (6 parts) the app bar, the pinned search field and the
// product list; on the right (4 parts) the cart and checkout panel. A product enters
// the cart through the quantity editor, opened by a click on its row or, from the
// keyboard, by Enter or Space on the row (Tab or Down from the search field reaches
// the list; Up and Down move in it). Keys: Ctrl+F or Meta+F selects the search text
// and puts the focus in the field; Escape clears a search that holds text; Ctrl+Enter
// completes the sale. Enter in the search field is the barcode entry and leaves the
// focus in the field for the next scan. Escape never leaves the till (a scan empties the
// field, and the next Escape must not throw the cart away); the back button and Alt+Left
// do. The keys act only while the page is shown.
FocusScope {
    id: screen
    objectName: "desktopRecordSalesScreen"
    required property var till
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    focus: true

    readonly property alias searchField: search
    property Item focusBeforeEditor: null

    // The quantity editor dialog: adding (also when the product already has a line: the
    // quantities merge) or editing a line. The focus returns where it was. A product the
    // till may not sell (no price it may charge) opens nothing: the till's refusal shows.
    function openEditor(productId, editLine) {
        if (!editLine && !till.mayOffer(productId)) return
        focusBeforeEditor = screen.Window.window ? screen.Window.window.activeFocusItem : null
        PazunoSheets.showPazunoAdaptiveSheet(screen, editorComponent,
                                             { editLine: editLine, productId: productId })
            .then(function () {
                const back = screen.focusBeforeEditor
                screen.focusBeforeEditor = null
                if (back && back.visible) back.forceActiveFocus()
                else screen.forceActiveFocus()
            })
    }
    function editCartLine(productId) {
        if (till.canEditLine(productId)) openEditor(productId, true)
    }
    function focusSearch() {
        search.input.forceActiveFocus()
        search.input.selectAll()
    }
    function completeSale() { till.checkout() }

    // Its properties arrive once it is built (editLine first), so the product opens then.
    Component {
        id: editorComponent
        QuantityEditorContent {
            objectName: "quantityEditor"
            onProductIdChanged: if (productId !== "") controller.open(productId, editLine)
        }
    }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown
        autoRepeat: true
        onActivated: screen.focusSearch()
    }
    // Escape clears a search that holds text; with an empty one it does nothing: the key
    // stops here rather than reach the router (a dialog over the till keeps its own).
    Shortcut {
        sequence: "Esc"
        enabled: screen.shown && screen.till.searchText !== ""
        onActivated: screen.till.clearSearch()
    }
    Keys.enabled: screen.shown
    Keys.onEscapePressed: {}
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.shown && screen.till.cartCount > 0 && !screen.till.isProcessingSale
        onActivated: screen.completeSale()
    }
    // A new list (a search's answer, or the catalogue back): the keyboard's row starts
    // again at the first, so Down from the search reaches the list whatever row the list
    // before had.
    Connections {
        target: screen.till.products
        // Once the list has taken the new rows in.
        function onModelReset() { Qt.callLater(products.backToFirstRow) }
    }
    Connections {
        target: screen.till
        // The controller emptied the search: the field lets go of the keyboard.
        function onSearchCleared() { if (search.input.activeFocus) tillHome.forceActiveFocus() }
        // A sale was recorded: the search is where the till's keyboard goes, so the next
        // scan or name typed reaches it, now or once the till is shown again (the recorded
        // sale opens over it; the keys are not taken from that page). Its text is selected
        // as it takes them, so a scan replaces a search left in it.
        function onSaleRecorded() {
            if (search.input.activeFocus) {
                search.input.selectAll()
                return
            }
            search.selectOnFocus = true
            search.input.focus = true
        }
        function onSearchChanged() {
            if (search.text !== screen.till.searchText) search.text = screen.till.searchText
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    // Where the keyboard rests when it is in no field: the screen's keys still work. A
    // field hidden or disabled while it holds the keys hands them here (KeyHome).
    Item { id: tillHome; objectName: "tillKeyHome"; focus: true }
    readonly property Item keyHome: tillHome

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Left: 6 parts.
        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: (screen.width - 1) * 0.6
            spacing: 0

            PazunoAppBar {
                Layout.fillWidth: true
                centerTitle: false
                canGoBack: AppRouter.canPop
                onBackRequested: AppRouter.pop()
                titleComponent: Component {
                    Row {
                        spacing: 10
                        KitText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Kit.tr("Record sale", "Yi rijistar ciniki")
                            textStyle: Theme.text.titleLarge
                            weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: posText.implicitWidth + 16
                            implicitHeight: posText.implicitHeight + 6
                            radius: height / 2
                            color: Theme.colors.successSoft
                            KitText {
                                id: posText
                                anchors.centerIn: parent
                                text: Kit.tr("Point of sale", "Wurin sayarwa")
                                textStyle: Theme.text.labelSmall
                                weight: Font.Bold
                                color: Theme.colors.success
                            }
                        }
                    }
                }
                actions: [
                    Component {
                        AbstractButton {
                            id: historyButton
                            objectName: "historyButton"
                            focusPolicy: Qt.StrongFocus
                            implicitHeight: 36
                            implicitWidth: historyRow.implicitWidth + 24
                            onClicked: AppRouter.push("/sales/history", undefined)
                            background: Rectangle {
                                radius: Theme.ext.radiusSm
                                color: Kit.alpha(Theme.colors.brand, historyButton.hovered ? 0.18 : 0.12)
                                KitFocusRing { shown: historyButton.visualFocus }
                            }
                            contentItem: Item {
                                implicitWidth: historyRow.implicitWidth
                                implicitHeight: historyRow.implicitHeight
                                Row {
                                    id: historyRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    PazunoIcon { anchors.verticalCenter: parent.verticalCenter; name: "receipt"; size: 18; color: Theme.colors.brand }
                                    KitText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Kit.tr("Sales history", "Tarihin ciniki")
                                        weight: Font.Bold
                                        color: Theme.colors.brand
                                    }
                                }
                            }
                        }
                    }
                ]
            }

            // The pinned search header.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                PazunoTextField {
                    id: search
                    objectName: "tillSearch"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    hint: Kit.tr("Search by name, SKU or barcode", "Nemi da suna, SKU ko lambar barcode")
                    inputMethodHints: Qt.ImhNoPredictiveText
                    prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
                    suffix: Component {
                        KitIconButton {
                            objectName: "clearSearch"
                            visible: screen.till.searchQuery !== ""
                            iconName: "close"
                            iconSize: 16
                            implicitWidth: 28
                            implicitHeight: 28
                            tooltip: Kit.tr("Clear search", "Share bincike")
                            // Escape clears from the keyboard; Tab goes on to the list.
                            focusPolicy: Qt.NoFocus
                            onTapped: screen.till.clearSearch()
                        }
                    }
                    onEdited: (value) => screen.till.searchText = value
                    // The focus stays in the field: a scanner's next code lands here.
                    onSubmitted: screen.till.submitSearch(screen.till.searchText)
                    Component.onCompleted: text = screen.till.searchText
                    Keys.onDownPressed: products.focusRow(Math.max(0, products.currentIndex))
                }
            }

            // The product list.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: products
                    objectName: "productList"
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    visible: screen.till.listContent === "products"
                    clip: true
                    spacing: 8
                    model: screen.till.products
                    // Rows are made as they come into view, none ahead of it: a row still being
                    // built ahead when a search replaces the list would be cancelled by a number
                    // the new list no longer has (and the view would wait for it).
                    cacheBuffer: 0
                    keyNavigationEnabled: false
                    boundsBehavior: Flickable.StopAtBounds
                    // In the margin beside the rows, clear of their cards' borders.
                    ScrollBar.vertical: KitScrollBar {
                        parent: products.parent
                        x: products.x + products.width + (products.anchors.rightMargin - width) / 2
                        y: products.y
                        height: products.height
                    }
                    header: Item { width: 1; height: 4 }
                    footer: Item { width: 1; height: 80 }
                    // One Tab stop for the whole list (after the search field): it hands the
                    // keyboard to the current row, and Tab on a row goes on to the panel.
                    activeFocusOnTab: true
                    onActiveFocusChanged: if (activeFocus && count > 0) focusRow(Math.max(0, currentIndex))

                    // Page Up and Page Down move the keyboard a page of rows, Home and End
                    // to the first and the last row loaded (keys a row passes up).
                    Keys.onPressed: (event) => {
                        const rowHeight = (products.currentItem ? products.currentItem.height : 72) + products.spacing
                        const to = event.modifiers === Qt.NoModifier
                            ? Kit.pagedRow(event.key, products.currentIndex, products.count,
                                           Math.floor(products.height / rowHeight))
                            : -1
                        event.accepted = to >= 0
                        if (to >= 0) products.focusRow(to)
                    }

                    function backToFirstRow() { currentIndex = 0 }

                    // Moves the keyboard to a row (kept in view); a row above the first
                    // goes back to the search field.
                    function focusRow(index) {
                        if (index < 0) { search.input.forceActiveFocus(); return }
                        if (index >= count) return
                        currentIndex = index
                        positionViewAtIndex(index, ListView.Contain)
                        const row = itemAtIndex(index)
                        if (row) row.forceActiveFocus()
                    }

                    delegate: DesktopProductListRow {
                        required property var rowData
                        required property int index
                        width: products.width
                        product: rowData
                        objectName: "productRow " + rowData.id
                        activeFocusOnTab: false
                        onTapped: screen.openEditor(rowData.id, false)
                        Keys.onUpPressed: products.focusRow(index - 1)
                        Keys.onDownPressed: products.focusRow(index + 1)
                    }
                }
                ProgressArc {
                    objectName: "searching"
                    visible: screen.till.listContent === "searching" || screen.till.listContent === "loading"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 40
                    width: 32; height: 32
                    strokeWidth: 3
                    color: Theme.colors.brand
                }
                PazunoEmptyState {
                    objectName: "listEmpty"
                    visible: screen.till.listContent === "noMatch" || screen.till.listContent === "noProducts"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 24
                    width: Math.min(parent.width - 32, 420)
                    compact: screen.till.listContent === "noMatch"
                    icon: screen.till.listContent === "noMatch" ? "search_off" : "inventory"
                    title: screen.till.listContent === "noMatch" ? screen.till.noMatchTitle
                                                               : Kit.tr("No products yet", "Babu kaya tukuna")
                    message: screen.till.listContent === "noMatch"
                             ? Kit.tr("Check the spelling or search by SKU.", "Duba rubutun ko nema da SKU.")
                             : Kit.tr("Add products in Inventory to start recording sales.",
                                      "Ƙara kaya a Kayayyaki don fara rijistar ciniki.")
                }
                // The catalogue could not be read: said so, never shown as an empty shop.
                PazunoEmptyState {
                    objectName: "listLoadFailed"
                    visible: screen.till.listContent === "loadFailed"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 24
                    width: Math.min(parent.width - 32, 420)
                    error: true
                    icon: "cloud_off"
                    title: Kit.tr("Couldn't load your products", "Ba a iya loda kayayyakinku ba")
                    message: screen.till.loadError
                    actionLabel: Kit.tr("Try again", "Sake gwadawa")
                    hasAction: true
                    onAction: screen.till.retryCatalogue()
                }
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.colors.border
        }

        // Right: 4 parts.
        DesktopPosCartPanel {
            id: cartPanel
            Layout.fillHeight: true
            Layout.preferredWidth: (screen.width - 1) * 0.4
            till: screen.till
            onCompleteSale: screen.completeSale()
            onEditLine: (productId) => screen.editCartLine(productId)
        }
    }
}
