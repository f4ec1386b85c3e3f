import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// The narrow till's cart sheet: a modal panel from the bottom edge, opened at 70% of
// the window's height and dragged by its handle between 40% and 95%. It lists one
// tile per cart line under "Cart ({n})" and "Clear cart" (at once, without asking),
// and ends in the total and "Continue to checkout" (disabled while a sale is being
// recorded), which closes the sheet and then continues. As soon as the cart is empty
// it closes itself. Escape or a tap outside closes it too.
Popup {
    id: sheet
    required property var till
    signal continueRequested()
    signal editRequested(string productId)

    // Part of the window's height the sheet takes.
    property real fraction: 0.70
    readonly property real minFraction: 0.40
    readonly property real maxFraction: 0.95
    readonly property real hostHeight: parent ? parent.height : 640

    objectName: "cartSheet"
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    parent: T.Overlay.overlay
    x: 0
    width: parent ? parent.width : 480
    height: Math.round(hostHeight * fraction)
    y: hostHeight - height
    padding: 0
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.40) }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.hostHeight; duration: 200; easing.type: Easing.OutCubic } }

    onAboutToShow: sheet.fraction = 0.70
    onOpened: { RefreshScopes.modalOpened(sheet.parent); lines.forceActiveFocus() }
    onClosed: RefreshScopes.modalClosed(sheet.parent)

    function continueToCheckout() {
        sheet.close()
        sheet.continueRequested()
    }

    QtObject { id: tileFocus; property string productId: ""; property string control: "" }

    // The watch of the cart: it has effect only while the sheet is open.
    Connections {
        target: sheet.till
        enabled: sheet.opened
        function onCartChanged() { if (sheet.till.cartCount === 0) sheet.close() }
    }

    background: Rectangle {
        radius: Theme.ext.radiusXl
        color: Theme.colors.background
        // Square bottom corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.ext.radiusXl
            color: Theme.colors.background
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        // The drag handle: dragging it up or down resizes the sheet.
        Item {
            objectName: "dragHandle"
            Layout.fillWidth: true
            implicitHeight: 24
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: Theme.colors.border
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SizeVerCursor
                property real startY: 0
                property real startFraction: 0
                onPressed: function (mouse) { startY = mapToItem(null, 0, mouse.y).y; startFraction = sheet.fraction }
                onPositionChanged: function (mouse) {
                    const dy = mapToItem(null, 0, mouse.y).y - startY
                    sheet.fraction = Math.max(sheet.minFraction,
                                              Math.min(sheet.maxFraction, startFraction - dy / sheet.hostHeight))
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            KitText {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                text: Kit.tr("Cart (%1)", "Kwando (%1)").arg(sheet.till.cartCount)
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitTextButton {
                id: clearButton
                objectName: "clearCartButton"
                color: Theme.colors.danger
                label: Kit.tr("Clear cart", "Share kwando")
                focusPolicy: Qt.StrongFocus
                minimumHeight: 40
                leftPadding: 32
                onTapped: sheet.till.clearCart()
                PazunoIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    name: "sweep"
                    size: 18
                    color: Theme.colors.danger
                }
            }
        }
        ListView {
            id: lines
            objectName: "sheetLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8
            clip: true
            leftMargin: 16
            rightMargin: 16
            model: sheet.till.cartLines
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            activeFocusOnTab: false
            delegate: MobileCartItemTile {
                required property var modelData
                width: ListView.view.width - 32
                line: modelData
                till: sheet.till
                focusMemory: tileFocus
                onEditRequested: function (productId) { sheet.editRequested(productId) }
            }
        }
        // The footer: total and the way on to checkout, kept above the bottom inset.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: Theme.colors.surface
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1; color: Theme.colors.border }
            ColumnLayout {
                id: footer
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                anchors.topMargin: 12
                spacing: 10
                PazunoTotalRow {
                    objectName: "sheetTotal"
                    Layout.fillWidth: true
                    label: Kit.tr("Total", "Jimilla")
                    amount: sheet.till.cartTotal
                    fontSize: 18
                    topPadding: 0
                }
                PazunoButton {
                    objectName: "continueButton"
                    Layout.fillWidth: true
                    label: Kit.tr("Continue to checkout", "Ci gaba zuwa biya")
                    iconName: "arrow_forward"
                    iconAfter: true
                    buttonHeight: 54
                    hasAction: !sheet.till.isProcessingSale
                    focusPolicy: Qt.StrongFocus
                    onTapped: sheet.continueToCheckout()
                }
            }
        }
    }
}
