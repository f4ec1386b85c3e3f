import QtQuick
import Pazuno.Team

// The role filter of the wide team page: all roles, or one of the three.
TeamDropdown {
    id: filter
    objectName: "teamRoleFilter"
    property TeamController controller
    readonly property var values: ["all", "admin", "manager", "salesperson"]
    accessibleName: "Filter by role"
    iconName: "filter"
    entries: [
        { value: "all", label: "All roles" },
        { value: "admin", label: "Shop owner" },
        { value: "manager", label: "Manager" },
        { value: "salesperson", label: "Salesperson" }
    ]
    // The filter shown: the controller's when it is one of the four, else all roles.
    currentIndex: {
        const current = controller ? controller.roleFilter.toLowerCase() : "all"
        const i = values.indexOf(current)
        return i < 0 ? 0 : i
    }
    onChosen: (value) => { if (controller) controller.roleFilter = value }
}
