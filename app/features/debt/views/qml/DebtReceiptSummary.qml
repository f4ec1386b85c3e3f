import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The totals card of a debt: "Total credit", "Paid so far" (success colour), "Overpaid"
// (info colour, only above 0) and the "Balance owed" total row, in the danger colour when
// the debt is overdue.
PazunoCard {
    id: card
    objectName: "debtReceiptSummary"
    required property var view
    implicitHeight: lines.implicitHeight + 2 * padding
    ColumnLayout {
        id: lines
        width: parent.width
        spacing: 10
        DebtReceiptLine {
            Layout.fillWidth: true
            label: Kit.tr("Total credit", "Jimillar bashi")
            amount: card.view.total || 0
        }
        DebtReceiptLine {
            objectName: "paidLine"
            Layout.fillWidth: true
            label: Kit.tr("Paid so far", "An biya zuwa yanzu")
            amount: card.view.paid || 0
            color: Theme.colors.success
        }
        DebtReceiptLine {
            objectName: "overpaidLine"
            Layout.fillWidth: true
            visible: card.view.showOverpaid === true
            label: Kit.tr("Overpaid", "An biya fiye da kima")
            amount: card.view.overpayment || 0
            color: Theme.colors.info
        }
        PazunoTotalRow {
            objectName: "balanceRow"
            Layout.fillWidth: true
            label: Kit.tr("Balance owed", "Sauran bashi")
            amount: card.view.outstanding || 0
            fontSize: 16
            color: card.view.tone === "overdue" ? Theme.colors.danger : Theme.colors.textPrimary
        }
    }
}
