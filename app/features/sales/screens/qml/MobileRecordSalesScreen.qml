import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help
import Pazuno.Sales

// The narrow till, step 1 of a two-step sale: the app bar ("Record sale", "Step 1 of
// 2", "History"), the "make-sale" tutorial prompt (while it is offered), the search field
// and the product cards scroll together; the cart bar stays at the bottom. A card opens
// the quantity editor (a search result clears the search first); the bar opens the cart
// sheet or goes on to the checkout details.
// Keys: Ctrl+F or Meta+F selects the search text (the focus stays where it is);
// Escape clears a search that holds text and otherwise does nothing (it never leaves
// the till); Tab and the arrow keys move between the search field, the cards and the
// bar; Enter or Space opens a card. The keys act only while the page is shown.
FocusScope {
    id: screen
    objectName: "mobileRecordSalesScreen"
    // Shown as the /sales tab (true) or pushed as the till route (false).
    property bool inShell: true
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property alias narrowState: till
    readonly property alias cartSheet: cartSheet
    // The search field (it scrolls with the list, as the list's header).
    readonly property Item searchField: list.headerItem ? list.headerItem.field : null

    focus: true
    Component.onCompleted: screen.forceActiveFocus()

    TillState { id: till }
    MobileQuantitySheet { id: quantitySheet }

    // A product the till may not sell (no price it may charge) opens nothing: the till's
    // refusal shows.
    function openCard(card, clearSearchFirst) {
        if (card.inCartLabel === "" && !till.mayOffer(card.id)) return
        const product = till.productMap(card.id)
        if (clearSearchFirst) {
            till.clearSearch()
            screen.forceActiveFocus()
        }
        quantitySheet.show(screen, product, card.inCartLabel !== "")
    }
    function openLine(productId) {
        if (till.canEditLine(productId)) quantitySheet.show(screen, till.productMap(productId), true)
    }
    function goToCheckout() { till.openCheckoutDetails() }
    function showCart() { cartSheet.open() }

    // Escape is left to an open sheet or editor.
    readonly property bool overlayOpen: quantitySheet.isOpen || cartSheet.visible
    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: screen.shown && !screen.overlayOpen
        onActivated: if (screen.searchField) screen.searchField.input.selectAll()
    }
    Shortcut {
        sequence: "Esc"
        enabled: screen.shown && !screen.overlayOpen
        onActivated: if (screen.searchField && screen.searchField.text !== "") till.clearSearch()
    }
    Connections {
        target: till
        function onSearchCleared() {
            if (screen.searchField && screen.searchField.input.activeFocus) screen.forceActiveFocus()
        }
    }
    // From the screen itself, the arrows start the way through the list.
    Keys.enabled: screen.shown
    Keys.onDownPressed: if (screen.searchField) screen.searchField.input.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // The list builds cards only for the products in view (a shop's till may hold
    // thousands); the tutorial prompt, the search field and the list's states scroll with
    // it as its header.
    ListView {
        id: list
        objectName: "tillList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        topMargin: 56
        clip: true
        // Always scrollable, also when short.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        spacing: 12
        model: till.products
        // Cards are made as they come into view, none ahead of it: a card still being
        // built ahead when a search replaces the list would be cancelled by a number the
        // new list no longer has.
        cacheBuffer: 0
        currentIndex: -1
        keyNavigationEnabled: false

        // Moves the keyboard to a card, building it first when it is out of view; past
        // the last card it goes on to the cart bar.
        function focusCard(index) {
            if (index < 0) { screen.searchField.input.forceActiveFocus(); return }
            if (index >= count) { if (bar.visible) bar.focusViewCart(); return }
            positionViewAtIndex(index, ListView.Contain)
            const card = itemAtIndex(index)
            if (card) card.forceActiveFocus()
        }
        // Keeps an item clear of the floating app bar at the top.
        function ensureVisible(item) {
            const top = item.mapToItem(list.contentItem, 0, 0).y
            if (top < contentY + 56) contentY = Math.max(originY - topMargin, top - 56 - 8)
            else if (top + item.height > contentY + height) contentY = top + item.height - height + 8
        }

        header: Column {
            readonly property alias field: search
            width: list.width
            spacing: 12
            topPadding: 8
            bottomPadding: 12

            // Shows itself only while the tutorial is offered.
            TutorialPromptCard {
                objectName: "makeSalePrompt"
                x: 16
                width: parent.width - 32
                bottomMargin: 0
                tutorialId: "make-sale"
                headline: Kit.tr("New to selling with Pazuno?", "Sabon shiga ciniki da Pazuno?")
            }

            PazunoTextField {
                id: search
                objectName: "tillSearchField"
                x: 16
                width: parent.width - 32
                hint: Kit.tr("Search by name, SKU or barcode", "Nemi da suna, SKU ko lambar barcode")
                text: till.searchText
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: Kit.tr("Search", "Nema")
                prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
                suffix: Component {
                    KitIconButton {
                        objectName: "clearSearchButton"
                        visible: till.hasSearchQuery
                        iconName: "close"
                        iconSize: 16
                        implicitWidth: 28; implicitHeight: 28
                        tooltip: Kit.tr("Clear search", "Share nema")
                        onTapped: till.clearSearch()
                    }
                }
                onEdited: (value) => till.searchText = value
                // Enter: a SKU or barcode goes straight into the cart; the field keeps the
                // focus for the next code.
                onSubmitted: (value) => { till.submitSearch(value); search.input.forceActiveFocus() }
                Keys.onDownPressed: list.focusCard(0)
                Keys.onTabPressed: (event) => {
                    if (!(event.modifiers & Qt.ShiftModifier) && (list.count > 0 || bar.visible))
                        list.focusCard(0)
                    else
                        event.accepted = false
                }
                onActiveFocusChanged: if (activeFocus) list.positionViewAtBeginning()
            }

            Item {
                objectName: "searchingIndicator"
                width: parent.width
                visible: till.listContent === "searching" || till.listContent === "loading"
                implicitHeight: visible ? busy.height + 80 : 0
                height: implicitHeight
                ProgressArc { id: busy; anchors.centerIn: parent; width: 32; height: 32; strokeWidth: 3 }
            }
            PazunoEmptyState {
                objectName: "noMatchState"
                x: 16
                width: parent.width - 32
                visible: till.listContent === "noMatch"
                compact: true
                icon: "search_off"
                title: till.noMatchTitle
                message: Kit.tr("Check the spelling or search by SKU.", "Duba rubutun ko ka nema da SKU.")
            }
            PazunoEmptyState {
                objectName: "noProductsState"
                x: 16
                width: parent.width - 32
                visible: till.listContent === "noProducts"
                icon: "inventory"
                title: Kit.tr("No products yet", "Babu kaya tukuna")
                message: Kit.tr("Add products in Inventory to start recording sales.",
                                "Ƙara kaya a Kayayyaki don fara rubuta ciniki.")
            }
            // The catalogue could not be read: said so, never shown as an empty shop.
            PazunoEmptyState {
                objectName: "loadFailedState"
                x: 16
                width: parent.width - 32
                visible: till.listContent === "loadFailed"
                error: true
                icon: "cloud_off"
                title: Kit.tr("Couldn't load your products", "Ba a iya loda kayayyakinku ba")
                message: till.loadError
                actionLabel: Kit.tr("Try again", "Sake gwadawa")
                hasAction: true
                onAction: till.retryCatalogue()
            }
        }

        delegate: ProductCard {
            required property var rowData
            required property int index
            x: 16
            width: list.width - 32
            product: rowData
            onTapped: screen.openCard(rowData, till.hasSearchQuery)
            // The cards' own order, whatever order the list built them in.
            Keys.onDownPressed: list.focusCard(index + 1)
            Keys.onUpPressed: list.focusCard(index - 1)
            // Tab and Shift+Tab (some keyboards send the latter as Tab with Shift) go
            // through the cards in their order too.
            Keys.onTabPressed: (event) => {
                if (event.modifiers & Qt.ShiftModifier) list.focusCard(index - 1)
                else if (index + 1 < list.count || bar.visible) list.focusCard(index + 1)
                else event.accepted = false
            }
            Keys.onBacktabPressed: list.focusCard(index - 1)
            onActiveFocusChanged: if (activeFocus) list.ensureVisible(this)
        }

        // Room to scroll the last card clear of the cart bar.
        footer: Item { objectName: "endSpace"; width: 1; height: screen.inShell ? 212 : 142 }
    }

    PazunoSliverAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        flickable: list
        pinned: false
        floating: true
        snap: true
        centerTitle: false
        canGoBack: !screen.inShell
        onBackRequested: till.back()
        // "Record sale" and its step pill on one line while the bar has the room; where
        // it has not (the pushed till at phone width, beside the back button, the
        // connection badge and "History"), the pill goes under the title so both read in
        // full. The heading asks for its one-line width: the bar gives it that or less.
        titleComponent: Component {
            Item {
                id: heading
                objectName: "tillHeading"
                readonly property real oneLineWidth: titleText.implicitWidth + 8 + stepPill.implicitWidth
                readonly property bool stacked: width < oneLineWidth
                implicitWidth: oneLineWidth
                implicitHeight: stacked ? titleText.height + 2 + stepPill.height
                                        : Math.max(titleText.height, stepPill.height)
                KitText {
                    id: titleText
                    objectName: "tillTitle"
                    width: Math.min(implicitWidth, heading.width)
                    y: heading.stacked ? 0 : (heading.height - height) / 2
                    text: Kit.tr("Record sale", "Rubuta ciniki")
                    textStyle: Theme.text.titleLarge
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    id: stepPill
                    objectName: "stepPill"
                    x: heading.stacked ? 0 : titleText.width + 8
                    y: heading.stacked ? titleText.height + 2 : (heading.height - height) / 2
                    implicitWidth: stepText.implicitWidth + 14
                    implicitHeight: stepText.implicitHeight + (heading.stacked ? 4 : 6)
                    width: implicitWidth
                    height: implicitHeight
                    radius: Theme.ext.radiusPill
                    color: Theme.colors.successSoft
                    KitText {
                        id: stepText
                        anchors.centerIn: parent
                        text: Kit.tr("Step 1 of 2", "Mataki na 1 cikin 2")
                        size: 12
                        lineHeight: 1.0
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
                    implicitHeight: 36
                    implicitWidth: historyRow.implicitWidth + 20
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.name: Kit.tr("History", "Tarihi")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: till.openHistory()
                    background: Rectangle {
                        radius: Theme.ext.radiusSm
                        color: Kit.alpha(Theme.colors.brand, historyButton.down ? 0.20 : (historyButton.hovered ? 0.16 : 0.12))
                        KitFocusRing { shown: historyButton.visualFocus }
                    }
                    contentItem: Item {
                        RowLayout {
                            id: historyRow
                            anchors.centerIn: parent
                            spacing: 6
                            PazunoIcon { name: "history"; size: 18; color: Theme.colors.brand }
                            KitText { text: Kit.tr("History", "Tarihi"); weight: Font.Bold; color: Theme.colors.brand }
                        }
                    }
                }
            },
            Component { Item { implicitWidth: 8 } }
        ]
    }

    MobileCartBottomBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        till: till
        bottomOffset: screen.inShell ? 100 : 48
        onViewCart: screen.showCart()
        onCheckout: screen.goToCheckout()
        Keys.onUpPressed: if (list.count > 0) list.focusCard(list.count - 1)
    }

    MobileCartSheet {
        id: cartSheet
        till: till
        onContinueRequested: screen.goToCheckout()
        onEditRequested: function (productId) { screen.openLine(productId) }
    }
}
