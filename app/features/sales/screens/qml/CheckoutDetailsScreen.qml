import QtQuick
import Pazuno.Design
import Pazuno.Sales

// The route "/sales/checkout/details": from 720 logical pixels the wide till, whose
// right side is the checkout panel; narrower, the narrow checkout. The choice follows
// every resize; the cart, the search and the form live in the controllers and survive
// it. Leaving while the wide till shows empties the cart as the till's own pop does;
// the narrow checkout's way back ("Add more") returns to the cart it came from.
Rectangle {
    id: screen
    objectName: "checkoutDetailsScreen"
    property var route: ({})
    readonly property bool wide: width >= 720
    readonly property alias till: tillState
    color: Theme.colors.background

    TillState { id: tillState }

    // The narrow form, looked up once by its file; where it is absent the wide form stands
    // in at every width.
    property Component narrowComponent: null
    Component.onCompleted: {
        const component = Qt.createComponent("qrc:/qml/Pazuno/Sales/MobileCheckoutScreen.qml")
        if (component.status === Component.Ready) narrowComponent = component
    }

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: screen.wide || !screen.narrowComponent ? desktop : screen.narrowComponent
        onLoaded: item.forceActiveFocus()
    }
    Component { id: desktop; DesktopRecordSalesScreen { till: tillState } }

    Component.onDestruction: if (screen.wide) tillState.leave()
}
