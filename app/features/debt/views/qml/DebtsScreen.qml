import QtQuick
import Pazuno.Design
import Pazuno.Debt

// The "/debts" tab: the wide form from 720 logical pixels, the narrow one below, chosen
// again at every width change. Both draw the one registered DebtsController, so the
// search, the filter and the loaded list survive the swap.
Rectangle {
    id: screen
    objectName: "debtsScreen"
    property var route: ({})
    // The page is the one in view: its keys act only then. Shown again (its entry chosen,
    // a page above it closed), the list is asked for again unless it is fresh; while it
    // is shown, a sync run that synced something asks for it again too.
    property bool shown: visible
    onShownChanged: {
        if (!controller) return
        controller.pageShown = shown
        if (shown) controller.showAgain()
    }
    Component.onCompleted: if (controller) controller.pageShown = shown
    Component.onDestruction: if (controller) controller.pageShown = false
    readonly property DebtsController controller: DebtScreens.debtsController()
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    AdaptiveForm {
        ready: screen.controller !== null
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopDebtsScreen { controller: screen.controller; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileDebtsScreen { controller: screen.controller; shown: screen.shown }
    }
}
