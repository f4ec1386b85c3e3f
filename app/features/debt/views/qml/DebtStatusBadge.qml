import QtQuick
import Pazuno.Design
import Pazuno.Debt

// The pill of a debt's status word: "Pending", "Partial", "Overdue", "Paid", … in the
// warning, danger or success family ("outstanding" and "unpaid" warn, "settled" is a
// success), any other word as the kit reads it.
PazunoStatusBadge {
    property string status
    readonly property var reading: DebtScreens.statusBadge(status)
    label: reading.label
    tone: reading.tone
}
