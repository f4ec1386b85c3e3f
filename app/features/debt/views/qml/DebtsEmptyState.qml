import QtQuick
import Pazuno.Design
import Pazuno.Debt

// What the list area shows when no debt matches: "All settled" with neither a search
// nor a status filter, else "No matching debts". Neither offers a button.
PazunoEmptyState {
    id: empty
    objectName: "debtsEmptyState"
    required property DebtsController controller
    readonly property var view: {
        // The controller goes before the page at sign-out.
        if (!empty.controller) return ({ title: "", message: "", icon: "" })
        empty.controller.searchQuery
        empty.controller.statusFilter
        return DebtScreens.emptyView(empty.controller)
    }
    compact: true
    title: view.title
    message: view.message
    icon: view.icon
}
