import QtQuick
import Pazuno.Design
import Pazuno.Inventory

// The low-stock screens: the wide form from 720 logical pixels, the narrow one below.
// Each opening (and each swap of form) reloads the list and starts with an empty search.
Rectangle {
    id: screen
    objectName: "lowStockScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopLowStockScreen { shown: screen.shown } }
    Component { id: mobile; MobileLowStockScreen { shown: screen.shown } }
}
