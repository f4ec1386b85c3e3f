import QtQuick
import Pazuno.Design
import Pazuno.Sales

// The route "/sales/checkout/details": from 720 logical pixels the wide till, whose
// right side is the checkout panel; narrower, the narrow checkout. The choice follows
// every resize; the cart, the search and the form live in the controllers and survive
// it. Popping it while the wide till shows empties the cart as the till's own pop does;
// the narrow checkout's way back ("Add more") returns to the cart it came from.
Rectangle {
    id: screen
    objectName: "checkoutDetailsScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool wide: width >= 720
    readonly property alias till: tillState
    color: Theme.colors.background

    TillState { id: tillState }

    function popped() { if (screen.wide) tillState.leave() }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: narrow
        onLoaded: if (screen.shown) item.forceActiveFocus()
    }
    Component {
        id: desktop
        DesktopRecordSalesScreen { till: tillState; shown: screen.shown }
    }
    Component { id: narrow; MobileCheckoutScreen {} }
}
