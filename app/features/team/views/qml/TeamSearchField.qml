import QtQuick
import Pazuno.Design
import Pazuno.Team

// The team search, bound to the controller's search text in both forms (so the text
// survives the swap between them); Esc clears a search that holds text.
PazunoTextField {
    id: search
    objectName: "teamSearchField"
    property TeamController controller
    label: "Search team"
    hint: "Name, phone, email or role"
    text: controller ? controller.searchQuery : ""
    prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
    onEdited: (value) => { if (controller) controller.searchQuery = value }
    Keys.onEscapePressed: (event) => {
        if (search.text === "") { event.accepted = false; return }
        search.text = ""
        if (controller) controller.searchQuery = ""
    }
}
