import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// "Cart and checkout": the right side of the wide till. Header with "Clear"; a
// scrolling body with the customer card, the payment choices, the notes and the cart
// lines; a footer with "Total due" and "Complete sale" while the cart has lines.
// Everything shown lives in the till's controllers (TillState): a part payment or a
// credit sale asks for the customer's name and phone, credit hides the method chips,
// and the panel follows every choice at once.
Rectangle {
    id: panel
    objectName: "cartPanel"
    required property var till
    signal completeSale()
    signal editLine(string productId)

    color: Theme.colors.surface

    readonly property string status: till.statusChoice
    readonly property bool credit: status === "pending"
    readonly property bool partial: status === "partial"
    readonly property bool hasLines: till.cartCount > 0

    function askClearCart() {
        PazunoSheets.showPazunoDialog(panel, {
            title: Kit.tr("Clear cart?", "A share kwando?"),
            message: Kit.tr("This removes every item from the cart.", "Wannan zai cire duk kaya daga kwando."),
            icon: "remove_cart",
            confirmLabel: Kit.tr("Clear", "Share"),
            cancelText: Kit.tr("Cancel", "Soke"),
            isDestructive: true,
            onConfirm: function () { panel.till.clearCart() }
        })
    }

    // Header.
    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60
        color: Theme.colors.surface
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            spacing: 10
            PazunoIcon { name: "sales"; size: 22; color: Theme.colors.brand }
            KitText {
                Layout.fillWidth: true
                text: Kit.tr("Cart and checkout", "Kwando da biya")
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            KitTextButton {
                objectName: "clearCart"
                visible: panel.hasLines
                label: Kit.tr("Clear", "Share")
                color: Theme.colors.danger
                onTapped: panel.askClearCart()
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.colors.border }
    }

    Flickable {
        id: body
        objectName: "panelBody"
        anchors.top: header.bottom
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        // Keeps the field or chip that takes the keyboard focus in view.
        function reveal(item) {
            const y = item.mapToItem(column, 0, 0).y + 20
            if (y < contentY) contentY = Math.max(0, y - 12)
            else if (y + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, y + item.height - height + 12)
        }
        Connections {
            target: panel.Window.window
            function onActiveFocusItemChanged() {
                const item = panel.Window.window ? panel.Window.window.activeFocusItem : null
                let p = item
                while (p && p !== column) p = p.parent
                if (p === column) body.reveal(item)
            }
        }

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: body.width - 40
            spacing: 16

            // Customer.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    PazunoIcon { name: "person"; size: 20; color: Theme.colors.textSecondary }
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("Customer", "Abokin ciniki")
                        weight: Font.Bold
                        color: Theme.colors.textPrimary
                    }
                    Rectangle {
                        objectName: "requiredBadge"
                        visible: panel.till.customerRequired
                        implicitWidth: badgeText.implicitWidth + 16
                        implicitHeight: badgeText.implicitHeight + 6
                        radius: height / 2
                        color: Theme.colors.warningSoft
                        KitText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: Kit.tr("Required for credit", "Ana buƙata don bashi")
                            textStyle: Theme.text.labelSmall
                            weight: Font.Bold
                            color: Theme.colors.warning
                        }
                    }
                }
                CustomerFormRow {
                    Layout.fillWidth: true
                    first: PazunoTextField {
                        objectName: "nameField"
                        label: panel.till.customerRequired ? Kit.tr("Full name *", "Cikakken suna *")
                                                           : Kit.tr("Full name (optional)", "Cikakken suna (ba dole ba)")
                        hint: panel.till.customerRequired ? Kit.tr("e.g. ", "misali ") + "Amina Bello"
                                                          : Kit.tr("Walk-in customer", "Abokin ciniki na wucewa")
                        text: panel.till.customerName
                        onEdited: (value) => panel.till.customerName = value
                    }
                    second: PazunoTextField {
                        objectName: "phoneField"
                        label: panel.till.customerRequired ? Kit.tr("Phone number *", "Lambar waya *")
                                                           : Kit.tr("Phone number (optional)", "Lambar waya (ba dole ba)")
                        hint: Kit.tr("e.g. ", "misali ") + "0803 123 4567"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: panel.till.customerPhone
                        onEdited: (value) => panel.till.customerPhone = value
                    }
                }
                PazunoTextField {
                    objectName: "emailField"
                    Layout.fillWidth: true
                    label: Kit.tr("Email (optional)", "Imel (ba dole ba)")
                    hint: "customer@example.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: panel.till.customerEmail
                    onEdited: (value) => panel.till.customerEmail = value
                }
            }

            // Payment.
            PaymentChoiceChips {
                objectName: "statusChips"
                Layout.fillWidth: true
                kind: "status"
                selected: panel.status
                onChosen: (value) => panel.till.paymentStatus = value
            }
            PazunoTextField {
                objectName: "amountField"
                visible: panel.partial
                Layout.fillWidth: true
                label: Kit.tr("Amount paid now *", "Kuɗin da aka biya yanzu *")
                hint: "0.00"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                prefix: Component { KitText { text: "₦ "; color: Theme.colors.textSecondary } }
                text: panel.till.amountPaid
                onEdited: (value) => panel.till.amountPaid = value
            }
            KitText {
                objectName: "creditNote"
                visible: panel.credit
                Layout.fillWidth: true
                text: Kit.tr("The full amount will be added to the customer's debt in Debts.",
                             "Za a ƙara duka kuɗin a bashin abokin ciniki a cikin Basussuka.")
                wrapMode: Text.Wrap
                color: Theme.colors.textMuted
            }
            PaymentChoiceChips {
                objectName: "methodChips"
                visible: !panel.credit
                Layout.fillWidth: true
                kind: "method"
                title: panel.partial ? Kit.tr("Deposit paid with", "An biya kuɗin gaba da")
                                     : Kit.tr("Paid with", "An biya da")
                selected: panel.till.methodChoice
                onChosen: (value) => panel.till.paymentMethod = value
            }

            PazunoTextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                label: Kit.tr("Notes (optional)", "Bayanai (ba dole ba)")
                text: panel.till.notes
                onEdited: (value) => panel.till.notes = value
            }

            // Items.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                KitText {
                    text: Kit.tr("Items in cart", "Kaya a kwando")
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                Rectangle {
                    implicitWidth: countText.implicitWidth + 14
                    implicitHeight: countText.implicitHeight + 4
                    radius: height / 2
                    color: Kit.alpha(Theme.colors.brand, 0.12)
                    KitText {
                        id: countText
                        objectName: "itemCount"
                        anchors.centerIn: parent
                        text: panel.till.cartCount + " items"
                        textStyle: Theme.text.labelSmall
                        weight: Font.Bold
                        color: Theme.colors.brand
                    }
                }
                Item { Layout.fillWidth: true }
            }
            PazunoEmptyState {
                objectName: "emptyCart"
                visible: !panel.hasLines
                Layout.fillWidth: true
                compact: true
                icon: "shopping_bag"
                title: Kit.tr("Cart is empty", "Kwando babu komai")
                message: Kit.tr("Tap a product on the left to add it.", "Taɓa kaya a hagu don ƙara shi.")
            }
            Repeater {
                model: panel.till.cartLines
                delegate: CartLineCard {
                    required property var modelData
                    objectName: "cartLine " + modelData.productId
                    Layout.fillWidth: true
                    line: modelData
                    onEdit: panel.editLine(modelData.productId)
                    onRemove: panel.till.removeLine(modelData.productId)
                }
            }
        }
    }

    // Footer: only while the cart has lines.
    Rectangle {
        id: footer
        objectName: "cartFooter"
        visible: panel.hasLines
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: footerColumn.implicitHeight + 32
        color: Theme.colors.surface
        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 8
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Kit.alpha(Theme.scheme.shadow, 0.06) }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.colors.border }
        ColumnLayout {
            id: footerColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                KitText {
                    text: Kit.tr("Total due", "Jimillar da za a biya")
                    weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
                PazunoMoney {
                    objectName: "totalDue"
                    // The rest of the row beside its label, drawn smaller there rather than
                    // cut; only an absurd total is elided.
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    amount: panel.till.cartTotal
                    fit: true
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
            }
            PazunoButton {
                objectName: "completeSale"
                Layout.fillWidth: true
                label: Kit.tr("Complete sale", "Kammala ciniki")
                iconName: "check"
                buttonHeight: 54
                enabled: !panel.till.isProcessingSale
                onTapped: panel.completeSale()
            }
        }
    }
}
