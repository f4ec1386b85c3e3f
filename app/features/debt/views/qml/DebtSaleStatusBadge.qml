import QtQuick
import Pazuno.Design
import Pazuno.Debt

// The pill of a linked sale's payment status: labelled as a debt's, coloured as the kit
// colours the word.
PazunoStatusBadge {
    property string status
    readonly property var reading: DebtScreens.saleStatusBadge(status)
    label: reading.label
    tone: reading.tone
}
