import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The repayment dialog, at most 420 wide, scrolling when the window is short: the
// customer, the balance owed, the amount (checked as it is typed, money rules: 12
// digits, 2 decimals), the live balance after it ("Overpaid by" beyond what is owed),
// the method (cash first chosen), a note and "Allow overpayment". "Save" (or Enter in
// the amount) hands a valid repayment to the debt's controller and shows busy while it
// records; the dialog closes once it is recorded. "Cancel" closes it. Every opening
// starts empty; the form goes when the dialog does. Amounts are never masked here.
Item {
    id: dialog
    objectName: "debtPaymentDialog"
    property DebtDetailController controller: null
    // Set by the panel that shows it.
    property var sheet: null
    property bool inDialog: true
    property DebtPaymentDialogController form: null
    // "Cancel" and "Save": the dialog keeps them in view under the fields, and the title
    // over them (a control scrolled into view never takes it out of sight).
    readonly property Item actions: actionRow
    readonly property Item heading: title

    implicitWidth: 420
    // A little room under the last control, clear of the line over the buttons.
    implicitHeight: column.implicitHeight + 12

    onControllerChanged: if (controller && !form) form = DebtScreens.paymentForm(controller)
    // The amount has the keyboard once the dialog is open.
    onSheetChanged: if (sheet) Qt.callLater(function () { amount.input.forceActiveFocus() })
    Component.onDestruction: DebtScreens.releasePaymentForm(form)
    Connections {
        target: dialog.controller
        function onPaymentRecorded() { if (dialog.sheet) dialog.sheet.finish(true) }
    }

    function save() {
        if (!dialog.form) return
        amount.validated = true
        dialog.form.submit()
        if (dialog.form.asksOverpayment) revealOverpayment()
    }
    // An amount above what is owed asks for the overpayment box: on a short window it
    // scrolls into view as the message appears, and again once the message under the
    // amount has lengthened the form (the box has its place only then).
    readonly property bool asksOverpayment: form !== null && form.asksOverpayment
    onAsksOverpaymentChanged: if (asksOverpayment) Qt.callLater(revealOverpayment)
    function revealOverpayment() { PazunoSheets.reveal(overpaymentBox) }
    Connections {
        target: column
        function onHeightChanged() { if (dialog.asksOverpayment) Qt.callLater(dialog.revealOverpayment) }
    }
    function close() { if (dialog.sheet) dialog.sheet.finish(undefined) }

    ColumnLayout {
        id: column
        // At most 420 wide, centred in the panel.
        width: Math.min(420, dialog.width)
        x: (dialog.width - width) / 2
        spacing: 14
        KitText {
            id: title
            objectName: "dialogTitle"
            text: Kit.tr("Record payment", "Rubuta biya")
            textStyle: Theme.text.titleLarge
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        KitText {
            objectName: "customerName"
            Layout.fillWidth: true
            visible: dialog.controller !== null && dialog.controller.hasDebt
            text: visible ? DebtScreens.detailView(dialog.controller).customerName || "" : ""
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {
            objectName: "balanceOwedPanel"
            Layout.fillWidth: true
            implicitHeight: owed.implicitHeight + 24
            radius: Theme.ext.radiusSm
            color: Theme.colors.warningSoft
            RowLayout {
                id: owed
                anchors.fill: parent
                anchors.margins: 12
                KitText {
                    Layout.fillWidth: true
                    text: Kit.tr("Balance owed", "Sauran bashi")
                    weight: Font.DemiBold
                    color: Theme.colors.warning
                }
                PazunoMoney {
                    objectName: "owedAmount"
                    amount: dialog.form ? dialog.form.owed : 0
                    font.weight: Font.Bold
                    color: Theme.colors.warning
                }
            }
        }
        PazunoTextField {
            id: amount
            objectName: "amountField"
            Layout.fillWidth: true
            label: Kit.tr("Amount paid *", "Kuɗin da aka biya *")
            hint: "0.00"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            prefix: Component { KitText { text: "₦"; color: Theme.colors.textSecondary } }
            Component.onCompleted: input.font.family = Theme.moneyFamily
            validator: function (text) { return dialog.form ? dialog.form.amountError : "" }
            property string kept: ""
            property int keptCursor: 0
            onEdited: function (typed) {
                const next = NumericInput.filterEdit(amount.kept, amount.keptCursor, typed, amount.input.cursorPosition)
                if (next.text !== typed) {
                    amount.text = next.text
                    amount.input.cursorPosition = next.cursor
                }
                amount.kept = amount.text
                amount.keptCursor = amount.input.cursorPosition
                if (dialog.form) dialog.form.amountText = amount.text
            }
            onSubmitted: dialog.save()
        }
        RowLayout {
            objectName: "balanceLine"
            Layout.fillWidth: true
            readonly property var line: dialog.form ? dialog.form.balanceLine : ({})
            readonly property color tint: line.tone === "info" ? Theme.colors.info
                                        : line.tone === "success" ? Theme.colors.success
                                        : Theme.colors.textPrimary
            KitText {
                objectName: "balanceLineLabel"
                Layout.fillWidth: true
                text: parent.line.label || ""
                color: parent.tint
            }
            PazunoMoney {
                objectName: "balanceLineAmount"
                amount: parent.line.amount || 0
                font.weight: Font.DemiBold
                color: parent.tint
            }
        }
        DebtMethodDropdown {
            Layout.fillWidth: true
            methods: dialog.form ? dialog.form.methods : []
            value: dialog.form ? dialog.form.paymentMethod : "cash"
            onChosen: (value) => { if (dialog.form) dialog.form.paymentMethod = value }
        }
        PazunoTextField {
            objectName: "noteField"
            Layout.fillWidth: true
            label: Kit.tr("Note (optional)", "Bayani (ba dole ba)")
            hint: Kit.tr("Add a note about this payment", "Ƙara bayani game da wannan biyan")
            prefix: Component { PazunoIcon { name: "notes"; size: 20; color: Theme.colors.brand } }
            onEdited: (value) => { if (dialog.form) dialog.form.noteText = value }
        }
        DebtCheckBox {
            id: overpaymentBox
            objectName: "allowOverpaymentBox"
            Layout.fillWidth: true
            label: Kit.tr("Allow overpayment", "Bari a biya fiye da bashi")
            checked: dialog.form ? dialog.form.allowOverpayment : false
            onToggled: if (dialog.form) dialog.form.allowOverpayment = checked
        }
        RowLayout {
            id: actionRow
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            PazunoButton {
                objectName: "cancelButton"
                Layout.preferredWidth: 1
                outlined: true
                label: Kit.tr("Cancel", "Soke")
                onTapped: dialog.close()
            }
            PazunoButton {
                objectName: "saveButton"
                Layout.preferredWidth: 1
                label: Kit.tr("Save", "Ajiye")
                loading: dialog.controller !== null && dialog.controller.isRecording
                onTapped: dialog.save()
            }
        }
    }
}
