import QtQuick
import Pazuno.Design
import Pazuno.Inventory

// The product detail route: the wide form from 720 logical pixels, the narrow one below.
// The shown product is the loaded list's entry with the route's id, else the product the
// route was given, else an empty one; a product not loaded yet is looked up.
Rectangle {
    id: screen
    objectName: "productScreen"
    property var route: ({})
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    ProductDetailState {
        id: detailState
        routeId: screen.route && screen.route.params && screen.route.params.id ? screen.route.params.id : ""
        routeExtra: screen.route ? screen.route.extra : undefined
    }
    // A new form starts on the first image.
    onWideChanged: detailState.selectedImage = 0

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopProductScreen { detail: detailState } }
    Component { id: mobile; MobileProductScreen { detail: detailState } }
}
