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
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    readonly property SalesHistoryState historyState: stateObject
    SalesHistoryState { id: stateObject }

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: screen.wide ? desktop : mobile
    }
    Component { id: desktop; DesktopSalesHistoryScreen { historyState: stateObject } }
    Component { id: mobile; MobileSalesHistoryScreen { historyState: stateObject } }
}
