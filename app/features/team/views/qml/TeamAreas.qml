pragma Singleton
import QtQuick

// The icon of each area of the shop a role may reach.
QtObject {
    function icon(area) {
        switch (area) {
        case "Inventory": return "inventory"
        case "Sales": return "sales"
        case "Team": return "group"
        case "Debts": return "invoices"
        case "Settings": return "settings"
        }
        return "info"
    }
}
