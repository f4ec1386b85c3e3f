import QtQuick
import Pazuno.Design
import Pazuno.Sales

// The till: the wide form from 720 logical pixels, the narrow one below, chosen again
// at every width change. The cart, the search and the checkout form live in the
// controllers behind TillState, so a swap between the forms keeps them. Leaving the
// pushed till ("/sales/checkout") empties the cart and resets the form; the /sales tab
// (inShell) is never left that way, so a tab switch keeps the cart.
Rectangle {
    id: screen
    objectName: "recordSalesScreen"
    property var route: ({})
    property bool inShell: false
    readonly property bool wide: width >= 720
    readonly property alias till: tillState
    color: Theme.colors.background

    TillState { id: tillState }

    // The narrow form, looked up once by its file; where it is absent the wide form stands
    // in at every width.
    property Component narrowComponent: null
    Component.onCompleted: {
        const component = Qt.createComponent("qrc:/qml/Pazuno/Sales/MobileRecordSalesScreen.qml")
        if (component.status === Component.Ready) narrowComponent = component
    }

    Loader {
        id: form
        anchors.fill: parent
        focus: true
        sourceComponent: screen.wide || !screen.narrowComponent ? desktop : screen.narrowComponent
        onLoaded: {
            if (item.hasOwnProperty("inShell")) item.inShell = Qt.binding(function () { return screen.inShell })
            if (item.hasOwnProperty("till")) item.till = tillState
            item.forceActiveFocus()
        }
    }
    Component { id: desktop; DesktopRecordSalesScreen { till: tillState } }

    Component.onDestruction: if (!screen.inShell) tillState.leave()
}
