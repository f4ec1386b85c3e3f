import QtQuick
import Pazuno.Design

// The sale detail route ("/sales/:id" and "/receipts/:id"): the wide form from 720
// logical pixels, the narrow one below. Each form owns its detail controller, so
// crossing 720 starts the new form afresh and it obtains the sale again.
Rectangle {
    id: screen
    objectName: "saleScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool wide: width >= 720
    readonly property string saleId: route && route.params && route.params.id ? route.params.id : ""
    readonly property var extra: route ? route.extra : undefined
    color: Theme.colors.background

    // Built once the screen has its width: a narrow form started first would look the
    // sale up only to be replaced at once. The form is built between frames: the page
    // opens right after a sale, and built at once with its receipt it held the till's
    // thread for a frame and more.
    AdaptiveForm {
        asynchronous: true
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopSaleScreen { saleId: screen.saleId; extra: screen.extra; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileSaleScreen { saleId: screen.saleId; extra: screen.extra; shown: screen.shown }
    }
}
