import QtQuick
import Pazuno.Design
import Pazuno.Inventory

// The inventory tab: the wide form from 720 logical pixels, the narrow one below. The
// choice is taken again at every width change; the search and the category live in the
// shared controller, so they survive the swap.
Rectangle {
    id: screen
    objectName: "inventoryScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    // Shown again (its entry chosen, a page above it closed), the low-stock notice is
    // asked for again unless it is fresh.
    property bool shown: true
    onShownChanged: if (shown) inventoryState.showAgain()
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    InventoryListState { id: inventoryState; shown: screen.shown }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopInventoryScreen { listState: inventoryState; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileInventoryScreen { listState: inventoryState; shown: screen.shown }
    }
}
