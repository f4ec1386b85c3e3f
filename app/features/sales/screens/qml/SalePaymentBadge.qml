import QtQuick
import Pazuno.Design
import Pazuno.Sales

// A sale's payment-status badge. fullLabel on the receipt card ("Paid in full", the
// outstanding balance named); lists leave it false. outstandingBalance: a number, or
// undefined for none.
PazunoStatusBadge {
    id: badge
    property var paymentStatus
    property var outstandingBalance
    property bool fullLabel: false

    readonly property var view: SaleDisplay.paymentBadge(paymentStatus, outstandingBalance, fullLabel)
    objectName: "salePaymentBadge"
    label: view.label
    tone: view.tone
}
