import QtQuick
import Pazuno.Design
import Pazuno.Sales

// The till: the wide form from 720 logical pixels, the narrow one below, chosen again
// at every width change. The cart, the search and the checkout form live in the
// controllers behind TillState, so a swap between the forms keeps them. Popping the
// pushed till ("/sales/checkout") empties the cart and resets the form; nothing else
// does: not the /sales tab (inShell, never popped), a tab switch, or a page that a go
// or a redirect (the lock, a jump to another tab) took away.
Rectangle {
    id: screen
    objectName: "recordSalesScreen"
    property var route: ({})
    property bool inShell: false
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool wide: width >= 720
    readonly property alias till: tillState
    color: Theme.colors.background

    TillState { id: tillState }

    // Called by the router's page host when the till is popped (never on a go).
    function popped() { if (!screen.inShell) tillState.leave() }

    AdaptiveForm {
        id: form
        wideForm: desktop
        narrowForm: narrow
        // A form rebuilt while the page is hidden leaves the keyboard where it is.
        onLoaded: if (screen.shown) item.forceActiveFocus()
    }
    Component {
        id: desktop
        DesktopRecordSalesScreen { till: tillState; shown: screen.shown }
    }
    Component {
        id: narrow
        MobileRecordSalesScreen { inShell: screen.inShell; shown: screen.shown }
    }
}
