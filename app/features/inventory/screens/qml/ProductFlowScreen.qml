import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Inventory
import Pazuno.Stock

// The product question flow (add and edit): one question per page, the section progress
// for a new product, the offline warning, the page and its bottom button, at most 640
// wide. Leaving with answers asks first. The screen is never popped directly: every back
// navigation (the back button, Escape, Alt+Left, the system back key) takes the flow's
// own back step.
Rectangle {
    id: screen
    objectName: "productFlowScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    color: Theme.colors.background

    readonly property var form: flowState.form

    // The router's back navigations run this instead of popping the screen.
    function goBack() { flowState.back() }

    Keys.enabled: screen.shown
    Keys.onEscapePressed: flowState.back()

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: flowState.title
        automaticBack: false
        leading: Component {
            KitIconButton {
                objectName: "flowBack"
                iconName: "arrow_back"
                tooltip: "Back"
                focusPolicy: Qt.StrongFocus
                onTapped: flowState.back()
            }
        }
        actions: [
            Component {
                KitIconButton {
                    objectName: "flowClose"
                    iconName: "close"
                    tooltip: Kit.tr("Close", "Rufe")
                    focusPolicy: Qt.StrongFocus
                    onTapped: flowState.requestClose()
                }
            }
        ]
    }

    ColumnLayout {
        id: flowColumn
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        anchors.bottomMargin: 16
        width: Math.min(640, parent.width - 32)
        spacing: 16

        RowLayout {
            objectName: "sectionProgress"
            visible: !screen.form.isEditing
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [Kit.tr("Product", "Kaya"), Kit.tr("Sizes", "Ma'auni"), Kit.tr("Price", "Farashi"), Kit.tr("Stock", "Kaya a ajiya")]
                ColumnLayout {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 4
                    Accessible.name: modelData
                    Accessible.selected: index === flowState.section
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 4
                        radius: 2
                        color: index <= flowState.section ? Theme.scheme.primary : Theme.colors.border
                    }
                    KitText {
                        text: modelData
                        textStyle: Theme.text.labelMedium
                        weight: index === flowState.section ? Font.Bold : Font.Normal
                        color: index === flowState.section ? Theme.scheme.primary : Theme.colors.textSecondary
                    }
                }
            }
        }

        PazunoInfoCard {
            objectName: "offlineCard"
            visible: !flowState.online
            Layout.fillWidth: true
            title: Kit.tr("You're offline", "Babu intanet")
            message: flowState.offlineText
            icon: "cloud_off"
        }

        Flickable {
            id: pageFlick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: pageLoader.implicitHeight
            clip: true
            // In the margin beside the page, clear of its rows' borders.
            ScrollBar.vertical: KitScrollBar {
                parent: screen
                x: flowColumn.x + flowColumn.width + 3
                y: flowColumn.y + pageFlick.y
                height: pageFlick.height
            }
            boundsBehavior: Flickable.StopAtBounds
            Loader {
                id: pageLoader
                objectName: "page-" + flowState.pageKey
                width: pageFlick.width
                // A new page object for every page, so each starts fresh and takes the focus.
                property string key: flowState.pageKey
                onKeyChanged: { active = false; active = true }
                sourceComponent: ask
            }
        }

        RowLayout {
            objectName: "bottomRow"
            visible: flowState.hasBottomButton
            Layout.fillWidth: true
            spacing: 12
            PazunoButton {
                objectName: "skipButton"
                visible: flowState.question === "lowStock"
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                outlined: true
                label: Kit.tr("Skip", "Tsallake")
                onTapped: flowState.skipLowStock()
            }
            PazunoButton {
                id: nextButton
                objectName: "nextButton"
                Layout.preferredWidth: 2
                Layout.fillWidth: true
                label: flowState.buttonLabel
                iconName: flowState.question === "review" && !flowState.online ? "cloud_off" : ""
                loading: flowState.question === "review" && flowState.saving
                enabled: flowState.question === "review" || flowState.valid
                onTapped: flowState.question === "review" ? flowState.save() : flowState.next()
            }
        }
    }

    Component {
        id: ask
        ColumnLayout {
            spacing: 16
            KitText {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: flowState.pageTitle
                textStyle: Theme.text.headlineSmall
                font.family: "Plus Jakarta Sans"
                weight: Font.Bold
                wrapMode: Text.Wrap
                color: Theme.colors.textPrimary
            }
            KitText {
                visible: flowState.pageSubtitle !== ""
                Layout.fillWidth: true
                text: flowState.pageSubtitle
                wrapMode: Text.Wrap
                color: Theme.colors.textSecondary
            }
            Loader {
                Layout.fillWidth: true
                sourceComponent: flowState.question === "name" ? namePage
                               : flowState.question === "category" ? categoryPage
                               : flowState.question === "baseUnit" ? baseUnitPage
                               : flowState.question === "packs" ? packsPage
                               : flowState.question === "packName" ? packNamePage
                               : flowState.question === "packQty" ? packQtyPage
                               : flowState.question === "bigger" ? biggerPage
                               : flowState.question === "cost" ? costPage
                               : flowState.question === "sell" ? sellPage
                               : flowState.question === "stock" ? stockPage
                               : flowState.question === "lowStock" ? lowStockPage
                               : reviewPage
            }
            Repeater {
                model: flowState.notes
                FlowNote {
                    required property var modelData
                    Layout.fillWidth: true
                    text: modelData.text
                    warning: modelData.warning
                }
            }
        }
    }

    Component {
        id: namePage
        FlowBigField {
            placeholderText: Kit.tr("e.g. Paracetamol 500mg", "misali Paracetamol 500mg")
            text: screen.form.name
            onTextEdited: screen.form.name = text
            canSubmit: flowState.valid
            onSubmitted: flowState.next()
        }
    }
    Component {
        id: categoryPage
        ColumnLayout {
            spacing: 10
            Repeater {
                model: flowState.categories
                FlowChoice {
                    required property string modelData
                    Layout.fillWidth: true
                    label: modelData
                    selected: screen.form.category === modelData
                    onClicked: flowState.pickCategory(modelData)
                }
            }
            PazunoTextField {
                id: typed
                objectName: "typedCategory"
                Layout.fillWidth: true
                label: Kit.tr("Type your own", "Rubuta naku")
                hint: Kit.tr("e.g. Pharmaceuticals, Beverages", "misali magunguna, abubuwan sha")
                validator: function (value) {
                    return value.trim().length === 1 ? Kit.tr("Enter at least 2 characters", "Saka aƙalla haruffa 2") : ""
                }
                onSubmitted: (value) => { if (value.trim().length >= 2) flowState.pickCategory(value.trim()) }
                Component.onCompleted: input.forceActiveFocus()
            }
            PazunoButton {
                objectName: "categoryContinue"
                visible: typed.text.trim() !== ""
                Layout.fillWidth: true
                enabled: typed.text.trim().length >= 2
                label: Kit.tr("Continue", "Ci gaba")
                onTapped: flowState.pickCategory(typed.text.trim())
            }
        }
    }
    Component {
        id: baseUnitPage
        ColumnLayout {
            spacing: 12
            FlowChips {
                Layout.fillWidth: true
                options: flowState.suggestions
                selected: screen.form.baseUnit.trim()
                onPicked: (option) => flowState.pickBaseUnit(option)
            }
            PazunoTextField {
                objectName: "baseUnitField"
                Layout.fillWidth: true
                label: Kit.tr("Type your own", "Rubuta naku")
                hint: Kit.tr("e.g. Bottle, Tablet, Piece", "misali Kwalba, Ƙwaya, Guda")
                text: screen.form.baseUnit
                onEdited: (value) => screen.form.baseUnit = value
                Component.onCompleted: input.forceActiveFocus()
            }
        }
    }
    Component {
        id: packsPage
        // A yes-or-no question: the page holds the keys with no answer chosen, so the
        // first Tab reaches the first answer (its ring shows) and a stray Enter answers
        // nothing.
        ColumnLayout {
            id: answers
            spacing: 10
            Component.onCompleted: answers.forceActiveFocus()
            Keys.onTabPressed: (event) => {
                event.accepted = answers.activeFocus
                if (event.accepted) firstAnswer.forceActiveFocus(Qt.TabFocusReason)
            }
            FlowChoice {
                id: firstAnswer
                objectName: "packsYes"
                Layout.fillWidth: true
                label: Kit.tr("Yes, in packs too", "Ee, a fakiti ma")
                detail: Kit.tr("For example a crate of 12 or a carton of 24", "Misali kiret na 12 ko kwali na 24")
                iconName: "inventory"
                selected: screen.form.sellsInPacks
                onClicked: flowState.choosePacks(true)
            }
            FlowChoice {
                objectName: "packsNo"
                Layout.fillWidth: true
                label: Kit.tr("No, only one at a time", "A'a, ɗaya-ɗaya kawai")
                detail: Kit.tr("Each " + screen.form.baseUnitText + " is sold on its own.",
                               "Ana sayar da kowane " + screen.form.baseUnitText + " shi kaɗai.")
                iconName: "shopping_bag"
                onClicked: flowState.choosePacks(false)
            }
        }
    }
    Component {
        id: packNamePage
        ColumnLayout {
            spacing: 12
            FlowChips {
                Layout.fillWidth: true
                options: flowState.suggestions
                selected: flowState.sizeName
                onPicked: (option) => flowState.pickPackName(option)
            }
            PazunoTextField {
                objectName: "packNameField"
                Layout.fillWidth: true
                label: Kit.tr("Type your own", "Rubuta naku")
                hint: Kit.tr("e.g. Crate", "misali Kiret")
                text: screen.form.rowName(flowState.size)
                onEdited: (value) => screen.form.setRowName(flowState.size, value)
                Component.onCompleted: input.forceActiveFocus()
            }
        }
    }
    Component {
        id: packQtyPage
        ColumnLayout {
            spacing: 6
            FlowBigField {
                whole: true
                maxDigits: 6
                placeholderText: "12"
                Layout.fillWidth: true
                text: screen.form.rowFactorText(flowState.size)
                onTextEdited: screen.form.setRowFactorText(flowState.size, text)
                canSubmit: flowState.valid
                onSubmitted: flowState.next()
            }
            KitText {
                objectName: "countError"
                visible: screen.form.unitsRevision >= 0 && screen.form.rowFactorText(flowState.size).trim() !== ""
                         && screen.form.rowFactor(flowState.size) < 2
                text: Kit.tr("Enter 2 or more", "Saka 2 ko fiye")
                textStyle: Theme.text.bodySmall
                color: Theme.colors.danger
            }
        }
    }
    Component {
        id: biggerPage
        // A yes-or-no question: the page holds the keys with no answer chosen, so the
        // first Tab reaches the first answer (its ring shows) and a stray Enter answers
        // nothing.
        ColumnLayout {
            id: answers
            spacing: 10
            Component.onCompleted: answers.forceActiveFocus()
            Keys.onTabPressed: (event) => {
                event.accepted = answers.activeFocus
                if (event.accepted) firstAnswer.forceActiveFocus(Qt.TabFocusReason)
            }
            FlowChoice {
                id: firstAnswer
                objectName: "biggerYes"
                Layout.fillWidth: true
                label: Kit.tr("Yes, add a bigger size", "Ee, ƙara babban ma'auni")
                iconName: "add_box"
                selected: flowState.size + 1 < screen.form.rowCount
                onClicked: flowState.chooseBigger(true)
            }
            FlowChoice {
                objectName: "biggerNo"
                Layout.fillWidth: true
                label: Kit.tr("No, that's all", "A'a, shi ke nan")
                iconName: "check"
                onClicked: flowState.chooseBigger(false)
            }
        }
    }
    Component {
        id: costPage
        FlowBigField {
            money: true
            placeholderText: "0"
            text: screen.form.costPrice
            onTextEdited: screen.form.costPrice = text
            canSubmit: flowState.valid
            onSubmitted: flowState.next()
        }
    }
    Component {
        id: sellPage
        FlowBigField {
            money: true
            placeholderText: "0"
            text: screen.form.sellingPrice
            onTextEdited: screen.form.sellingPrice = text
            canSubmit: flowState.valid
            onSubmitted: flowState.next()
        }
    }
    Component {
        id: stockPage
        StockCountBoxes {
            controller: flowState
            focusFirst: true
            // Taken once: the sizes cannot change on this page, and a binding would make
            // the boxes anew (and move the keyboard) at every count typed.
            Component.onCompleted: sizes = flowState.countingSizes
        }
    }
    Component {
        id: lowStockPage
        ColumnLayout {
            spacing: 12
            FlowBigField {
                whole: true
                maxDigits: 9
                placeholderText: "10"
                Layout.fillWidth: true
                text: screen.form.lowStock
                onTextEdited: screen.form.lowStock = text
                canSubmit: false
            }
            FlowChips {
                // The state may already be gone while the screen is taken down.
                visible: (flowState.lowStockUnits || []).length > 1
                Layout.fillWidth: true
                options: flowState.lowStockUnits || []
                selected: flowState.lowStockUnitLabel || ""
                onPicked: (option) => flowState.pickLowStockUnit(option)
            }
        }
    }
    Component {
        id: reviewPage
        ColumnLayout {
            spacing: 0
            // The review has no field: its save button takes the keyboard, so Space saves
            // and Shift+Tab walks back through the rows' "Edit".
            Component.onCompleted: nextButton.forceActiveFocus(Qt.TabFocusReason)
            Repeater {
                model: flowState.reviewRows
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            KitText { text: modelData.label; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                            KitText {
                                objectName: "reviewValue"
                                Layout.fillWidth: true
                                text: modelData.value
                                textStyle: Theme.text.titleMedium
                                weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                color: Theme.colors.textPrimary
                            }
                            RowLayout {
                                visible: modelData.note !== ""
                                Layout.fillWidth: true
                                // On the note's first line (the note may take several).
                                PazunoIcon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 1; name: "lock"; size: 14; color: Theme.colors.textMuted }
                                KitText { objectName: "lockedNote"; Layout.fillWidth: true; text: modelData.note; textStyle: Theme.text.bodySmall; color: Theme.colors.textMuted; wrapMode: Text.Wrap }
                            }
                        }
                        CompactButton {
                            objectName: "reviewEdit-" + modelData.edit
                            visible: modelData.action === "" && modelData.edit !== ""
                            kind: "text"
                            label: Kit.tr("Edit", "Gyara")
                            onClicked: flowState.edit(modelData.edit)
                        }
                        CompactButton {
                            objectName: "reviewAdjust"
                            visible: modelData.action !== ""
                            kind: "text"
                            label: modelData.action
                            onClicked: flowState.openAdjustStock()
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.topMargin: 6; implicitHeight: 1; color: Theme.colors.border }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KitText { Layout.fillWidth: true; text: Kit.tr("Show on marketplace", "Nuna a kasuwar intanet"); weight: Font.DemiBold; color: Theme.colors.textPrimary }
                    KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; text: Kit.tr("Let customers find this item online", "Bari abokan ciniki su sami wannan kaya a intanet"); textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
                }
                KitSwitch {
                    objectName: "marketplaceSwitch"
                    checked: screen.form.allowOnMarketplace
                    onToggled: screen.form.allowOnMarketplace = checked
                }
            }
        }
    }

    // Declared last, so it is destroyed after the pages that read it.
    ProductFlowState {
        id: flowState
        routeId: screen.route && screen.route.params && screen.route.params.id ? screen.route.params.id : ""
        routeExtra: screen.route ? screen.route.extra : undefined
        onDiscardRequested: (title, message) => PazunoSheets.showPazunoDialog(screen, {
            title: title,
            message: message,
            icon: "delete",
            isDestructive: true,
            confirmLabel: Kit.tr("Discard", "Watsar"),
            cancelText: Kit.tr("Keep going", "Ci gaba"),
            onConfirm: function () { flowState.leave() }
        })
    }
}
