import QtQuick
import Pazuno.Design
import Pazuno.Sales

// The sales history: the wide form from 720 logical pixels, the narrow one below. The
// choice is taken again at every width change; the search, dates, sync filter, list and
// selection live in the controllers, so they survive the swap.
Rectangle {
    id: screen
    objectName: "salesHistoryScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    readonly property SalesHistoryState historyState: stateObject
    SalesHistoryState { id: stateObject }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopSalesHistoryScreen { historyState: stateObject; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileSalesHistoryScreen { historyState: stateObject; shown: screen.shown }
    }
}
