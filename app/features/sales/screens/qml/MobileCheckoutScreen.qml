import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// The narrow checkout, step 2 of a two-step sale: the summary plate (customer, item
// count, total), the order with its cart tiles and "Add more", the customer, the
// payment status and method (or the amount paid now, or the note about Debts) and
// the notes; at the bottom "Total due" and "Complete sale". Every value lives in the
// till's controllers, so the wide form shows the same customer, payment and cart.
// With an empty cart and no sale being recorded it shows "Cart is empty" instead.
FocusScope {
    id: screen
    objectName: "mobileCheckoutScreen"
    readonly property alias tillState: tillState
    readonly property string status: tillState.statusChoice
    readonly property bool customerRequired: tillState.customerRequired
    readonly property bool showsForm: tillState.cartCount > 0 || tillState.isProcessingSale

    focus: true
    Component.onCompleted: screen.forceActiveFocus()

    TillState { id: tillState }
    MobileQuantitySheet { id: quantitySheet }
    QtObject { id: tileFocus; property string productId: ""; property string control: "" }

    function openLine(productId) {
        if (tillState.canEditLine(productId)) quantitySheet.show(screen, tillState.productMap(productId), true)
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    PazunoAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        canGoBack: true
        centerTitle: false
        onBackRequested: tillState.back()
        titleComponent: Component {
            RowLayout {
                spacing: 8
                KitText {
                    text: Kit.tr("Checkout", "Kammala ciniki")
                    textStyle: Theme.text.titleLarge
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    implicitWidth: stepText.implicitWidth + 14
                    implicitHeight: stepText.implicitHeight + 6
                    radius: Theme.ext.radiusPill
                    color: Kit.alpha(Theme.colors.brand, 0.12)
                    KitText {
                        id: stepText
                        anchors.centerIn: parent
                        text: Kit.tr("Step 2 of 2", "Mataki na 2 cikin 2")
                        size: 12
                        weight: Font.Bold
                        color: Theme.colors.brand
                    }
                }
            }
        }
    }

    PazunoEmptyState {
        objectName: "checkoutEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: !screen.showsForm
        icon: "shopping_bag"
        title: Kit.tr("Cart is empty", "Kwando babu komai")
        message: Kit.tr("Add a product to continue.", "Ƙara kaya don ci gaba.")
        actionLabel: Kit.tr("Back to cart", "Koma kwando")
        actionIcon: "arrow_back"
        hasAction: true
        onAction: tillState.back()
    }

    component SectionCard: PazunoCard {
        id: section
        default property alias body: sectionColumn.data
        property string icon: ""
        property string heading: ""
        property Component headerTrailing: null
        width: form.width
        implicitHeight: sectionColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: sectionColumn
            width: parent.width
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PazunoIcon { name: section.icon; size: 20; color: Theme.colors.brand }
                KitText {
                    Layout.fillWidth: true
                    text: section.heading
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader { sourceComponent: section.headerTrailing }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "checkoutList"
        visible: screen.showsForm
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        ScrollBar.vertical: KitScrollBar {}
        contentHeight: form.implicitHeight + 16 + 140
        boundsBehavior: Flickable.DragOverBounds

        Column {
            id: form
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            PazunoPlate {
                objectName: "summaryPlate"
                width: form.width
                title: tillState.customerName.trim() !== ""
                       ? tillState.customerName.trim() : Kit.tr("Walk-in customer", "Abokin ciniki na wucewa")
                subtitle: tillState.cartCount === 1 ? Kit.tr("1 item", "kaya 1")
                                                : Kit.tr("%1 items", "kaya %1").arg(tillState.cartCount)
                trailing: Component { PazunoIcon { name: "receipt"; size: 28; color: Theme.colors.onPlate } }
                body: Component {
                    ColumnLayout {
                        spacing: 2
                        KitText { text: Kit.tr("Total", "Jimilla"); color: Theme.colors.onPlateMuted }
                        PazunoMoney {
                            objectName: "plateTotal"
                            Layout.fillWidth: true
                            amount: tillState.cartTotal
                            font.pixelSize: 30
                            font.weight: Font.Bold
                            color: Theme.colors.onPlate
                            // Smaller down to its readable size, then on two lines.
                            fit: true
                        }
                    }
                }
            }

            SectionCard {
                objectName: "orderCard"
                icon: "receipt"
                heading: Kit.tr("Order summary (%1)", "Taƙaitaccen oda (%1)").arg(tillState.cartCount)
                headerTrailing: Component {
                    KitTextButton {
                        objectName: "addMoreButton"
                        label: "+ " + Kit.tr("Add more", "Ƙara kaya")
                        focusPolicy: Qt.StrongFocus
                        onTapped: tillState.back()
                    }
                }
                Repeater {
                    model: tillState.cartLines
                    delegate: MobileCartItemTile {
                        required property var modelData
                        Layout.fillWidth: true
                        line: modelData
                        till: tillState
                        focusMemory: tileFocus
                        onEditRequested: function (productId) { screen.openLine(productId) }
                    }
                }
                PazunoTotalRow {
                    Layout.fillWidth: true
                    label: Kit.tr("Total", "Jimilla")
                    amount: tillState.cartTotal
                    fontSize: 18
                }
            }

            SectionCard {
                objectName: "customerCard"
                icon: "person"
                heading: Kit.tr("Customer", "Abokin ciniki")
                headerTrailing: Component {
                    PazunoStatusBadge {
                        objectName: "requiredBadge"
                        visible: screen.customerRequired
                        label: Kit.tr("Required for credit", "Ana buƙata don bashi")
                        tone: "warning"
                    }
                }
                CustomerFormRow {
                    Layout.fillWidth: true
                    first: PazunoTextField {
                        objectName: "nameField"
                        label: screen.customerRequired ? Kit.tr("Full name *", "Cikakken suna *")
                                                       : Kit.tr("Full name (optional)", "Cikakken suna (ba dole ba)")
                        hint: screen.customerRequired ? Kit.tr("e.g. Amina Bello", "misali Amina Bello")
                                                      : Kit.tr("Walk-in customer", "Abokin ciniki na wucewa")
                        text: tillState.customerName
                        onEdited: (value) => tillState.customerName = value
                    }
                    second: PazunoTextField {
                        objectName: "phoneField"
                        label: screen.customerRequired ? Kit.tr("Phone number *", "Lambar waya *")
                                                       : Kit.tr("Phone number (optional)", "Lambar waya (ba dole ba)")
                        hint: Kit.tr("e.g. 0803 123 4567", "misali 0803 123 4567")
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: tillState.customerPhone
                        onEdited: (value) => tillState.customerPhone = value
                    }
                }
                PazunoTextField {
                    objectName: "emailField"
                    Layout.fillWidth: true
                    label: Kit.tr("Email (optional)", "Imel (ba dole ba)")
                    hint: "customer@example.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: tillState.customerEmail
                    onEdited: (value) => tillState.customerEmail = value
                }
            }

            SectionCard {
                objectName: "paymentCard"
                icon: "payments"
                heading: Kit.tr("Payment", "Biya")
                PaymentChoiceChips {
                    objectName: "statusChips"
                    Layout.fillWidth: true
                    kind: "status"
                    selected: screen.status
                    onChosen: (value) => tillState.paymentStatus = value
                }
                PazunoTextField {
                    id: amountField
                    objectName: "amountField"
                    Layout.fillWidth: true
                    visible: screen.status === "partial"
                    label: Kit.tr("Amount paid now *", "Kuɗin da aka biya yanzu *")
                    hint: "0.00"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    prefix: Component { KitText { text: "₦ "; color: Theme.colors.textSecondary } }
                    text: tillState.amountPaid
                    property string kept: text
                    onEdited: function (typed) {
                        const next = tillState.filterAmount(amountField.kept, typed)
                        if (next !== typed) amountField.text = next
                        amountField.kept = next
                        tillState.amountPaid = next
                    }
                }
                KitText {
                    objectName: "debtNote"
                    Layout.fillWidth: true
                    visible: screen.status === "pending"
                    text: Kit.tr("The full amount will be added to the customer's debt in Debts.",
                                 "Za a ƙara duka kuɗin a bashin abokin ciniki a cikin Basussuka.")
                    color: Theme.colors.textMuted
                    wrapMode: Text.Wrap
                }
                PaymentChoiceChips {
                    objectName: "methodChips"
                    Layout.fillWidth: true
                    visible: screen.status !== "pending"
                    kind: "method"
                    title: screen.status === "partial" ? Kit.tr("Deposit paid with", "An biya kuɗin gaba da")
                                                       : Kit.tr("Paid with", "An biya da")
                    selected: tillState.methodChoice
                    onChosen: (value) => tillState.paymentMethod = value
                }
            }

            SectionCard {
                objectName: "notesCard"
                icon: "notes"
                heading: Kit.tr("Notes (optional)", "Bayanai (ba dole ba)")
                PazunoTextArea {
                    objectName: "notesField"
                    Layout.fillWidth: true
                    label: Kit.tr("Note", "Bayani")
                    hint: Kit.tr("e.g. Delivered to shop address", "misali An kai adireshin shago")
                    text: tillState.notes
                    onEdited: (value) => tillState.notes = value
                }
            }
        }
    }

    // The bottom bar: "Total due" and "Complete sale".
    Rectangle {
        id: bottomBar
        objectName: "checkoutBottomBar"
        visible: screen.showsForm
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: barRow.implicitHeight + 24
        height: implicitHeight
        color: Theme.colors.surface
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.top; height: 4; color: Kit.alpha(Theme.scheme.shadow, 0.06) }
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1; color: Theme.colors.border }
        MouseArea { anchors.fill: parent }
        RowLayout {
            id: barRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12
            ColumnLayout {
                Layout.preferredWidth: (barRow.width - 12) / 3
                Layout.maximumWidth: (barRow.width - 12) / 3
                spacing: 0
                KitText { text: Kit.tr("Total due", "Jimillar da za a biya"); textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary; elide: Text.ElideRight; Layout.fillWidth: true }
                PazunoMoney {
                    objectName: "totalDue"
                    Layout.fillWidth: true
                    amount: tillState.cartTotal
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    // Smaller down to its readable size, then on two lines (the bar grows).
                    fit: true
                }
            }
            PazunoButton {
                objectName: "completeSaleButton"
                Layout.fillWidth: true
                label: Kit.tr("Complete sale", "Kammala ciniki")
                iconName: "check"
                buttonHeight: 54
                hasAction: !tillState.isProcessingSale
                onTapped: tillState.checkout()
            }
        }
    }
}
