import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Stock

// "/inventory/adjust/:id": a counted amount added to or removed from a product's stock,
// with a reason, and the product's stock history below. One centred column of at most
// 640 at every width; the wide layout (from 720) only has wider margins. All state and
// checks live in AdjustStockController.
Rectangle {
    id: screen
    objectName: "adjustStockScreen"
    property var route: ({})
    property var controller: StockScreens.adjustController()
    readonly property bool wide: width >= 720
    readonly property bool adding: controller.adding
    color: Theme.colors.background

    function routedId() {
        const params = route && route.params ? route.params : {}
        return params.id ? String(params.id) : ""
    }
    function openRoute() { controller.open(route ? route.extra : undefined, routedId()) }
    function save() {
        reasonField.validated = true
        controller.save()
    }
    Component.onCompleted: openRoute()
    onRouteChanged: openRoute()

    // The page opens at its top. The first count box takes the keyboard as it is made (once
    // the product's sizes are known): the page scrolls then only as far as that box itself
    // needs to be seen, not for the boxes around it. From then on each field the keyboard
    // reaches comes into view with what it belongs to (KitFocusFollower).
    property bool opening: true
    Connections {
        target: screen.opening ? screen.Window.window : null
        function onActiveFocusItemChanged() {
            const window = screen.Window.window
            const item = window ? window.activeFocusItem : null
            let inside = item
            while (inside && inside !== scroller.contentItem) inside = inside.parent
            if (!inside) return
            const field = item.parent && item.parent.parent ? item.parent.parent : item
            const top = field.mapToItem(scroller.contentItem, 0, 0).y
            const bottom = top + field.height
            const limit = Math.max(0, scroller.contentHeight - scroller.height)
            if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(limit, bottom - scroller.height + PazunoSheets.cueHeight)
            // The follower takes over after this change of focus has been handled.
            Qt.callLater(function () { screen.opening = false })
        }
    }

    Connections {
        target: screen.controller
        function onSaved() { StockScreens.close() }
        function onReasonChanged() {
            if (reasonField.text !== screen.controller.reasonText) reasonField.text = screen.controller.reasonText
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PazunoAppBar {
            Layout.fillWidth: true
            title: qsTr("Adjust stock")
            canGoBack: StockScreens.canGoBack()
            onBackRequested: StockScreens.close()
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: KitScrollBar {}
            onMovementStarted: {
                screen.opening = false
                screen.forceActiveFocus()
            }
            // The field the keyboard reaches (the reason below the counts) comes into view,
            // once the page has opened.
            KitFocusFollower { flickable: scroller; enabled: !screen.opening }

            ColumnLayout {
                id: column
                x: Math.max(20, (scroller.width - width) / 2)
                y: 20
                width: Math.min(640, scroller.width - (screen.wide ? 64 : 40))
                spacing: 16

                // The product card.
                PazunoCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 10
                        KitText {
                            objectName: "productName"
                            Layout.fillWidth: true
                            text: screen.controller.hasProduct && screen.controller.productName !== "" ? screen.controller.productName : "—"
                            textStyle: Theme.text.titleLarge
                            elide: Text.ElideRight
                        }
                        KitText {
                            visible: screen.controller.productCategory !== ""
                            text: screen.controller.productCategory
                            color: Theme.colors.textMuted
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            PazunoIcon { name: "inventory"; size: 18; color: Theme.colors.textSecondary }
                            KitText { text: qsTr("Current stock"); color: Theme.colors.textSecondary }
                            KitText {
                                objectName: "currentStock"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                text: screen.controller.currentStockText
                                font.family: "IBM Plex Mono"
                                wrapMode: Text.Wrap
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            visible: screen.controller.sizeChips.length > 0
                            Repeater {
                                model: screen.controller.sizeChips
                                PazunoStatusBadge { required property string modelData; label: modelData; tone: "info" }
                            }
                        }
                        KitTextButton {
                            objectName: "changeSizes"
                            visible: screen.controller.hasProduct
                            label: qsTr("Change sizes")
                            onTapped: StockScreens.editProduct(screen.controller.productId)
                        }
                    }
                }

                KitText { text: qsTr("Adjustment type"); textStyle: Theme.text.labelLarge }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    StockTypeChip {
                        objectName: "addChip"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: qsTr("+ Add stock")
                        iconName: "add_circle"
                        selected: screen.adding
                        fill: Theme.colors.successSoft
                        tone: Theme.colors.success
                        onTapped: screen.controller.chooseType("add")
                    }
                    StockTypeChip {
                        objectName: "removeChip"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: qsTr("\u2212 Remove stock")
                        iconName: "remove_circle"
                        selected: !screen.adding
                        fill: Theme.colors.dangerSoft
                        tone: Theme.colors.danger
                        onTapped: screen.controller.chooseType("subtract")
                    }
                }

                KitText {
                    text: screen.adding ? qsTr("How many are you adding?") : qsTr("How many are you removing?")
                    textStyle: Theme.text.labelLarge
                }

                // The preview: the amount and the stock it leads to.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: preview.implicitHeight + 24
                    radius: 12
                    readonly property bool empty: screen.controller.total === 0
                    color: empty ? Theme.colors.surfaceMuted : (screen.adding ? Theme.colors.successSoft : Theme.colors.dangerSoft)
                    ColumnLayout {
                        id: preview
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 4
                        KitText {
                            objectName: "previewAmount"
                            Layout.fillWidth: true
                            text: screen.controller.previewText
                            font.family: "IBM Plex Mono"
                            weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            color: parent.parent.empty ? Theme.colors.textMuted : (screen.adding ? Theme.colors.success : Theme.colors.danger)
                        }
                        KitText {
                            objectName: "previewNote"
                            Layout.fillWidth: true
                            text: screen.controller.previewNote
                            wrapMode: Text.Wrap
                            weight: screen.controller.removesTooMuch ? Font.DemiBold : Font.Bold
                            color: screen.controller.removesTooMuch ? Theme.colors.danger : Theme.colors.textPrimary
                        }
                    }
                }

                StockCountBoxes {
                    Layout.fillWidth: true
                    controller: screen.controller
                    sizes: screen.controller.units
                    // The count is what the screen is for: the keyboard starts there.
                    focusFirst: true
                }

                PazunoTextField {
                    id: reasonField
                    objectName: "reasonField"
                    Layout.fillWidth: true
                    label: qsTr("Reason")
                    hint: qsTr("e.g. Restocked from supplier")
                    prefix: Component { PazunoIcon { name: "invoices"; size: 20; color: Theme.colors.textSecondary } }
                    validator: (value) => value.trim() === "" ? qsTr("Add a reason") : ""
                    Component.onCompleted: text = screen.controller.reasonText
                    onEdited: (value) => screen.controller.reasonText = value
                    onSubmitted: screen.save()
                }

                StockReasonChips {
                    Layout.fillWidth: true
                    controller: screen.controller
                    suggestions: screen.controller.reasonSuggestions
                    onChosen: (text) => screen.controller.reasonText = text
                }

                PazunoButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    buttonHeight: 54
                    label: screen.adding ? qsTr("Add to stock") : qsTr("Remove from stock")
                    iconName: screen.adding ? "add" : "close"
                    loading: screen.controller.isSaving
                    enabled: !screen.controller.isSaving
                    onTapped: screen.save()
                }

                StockHistorySection {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    controller: screen.controller
                }
            }
        }
    }
}
