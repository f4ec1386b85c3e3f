import QtQuick
import Pazuno.Design
import Pazuno.Sales

// Opens the quantity editor for a product in a bottom sheet (the dialog from 720 up):
// in edit mode ("Edit item", "Update cart") for the product's cart line, else in add
// mode. One editor at a time: a second request while one is open is ignored.
QtObject {
    id: opener
    property bool isOpen: false
    property var pendingProduct: null
    property bool pendingEdit: false

    readonly property Component editor: Component {
        QuantityEditorContent {
            objectName: "quantityEditor"
            Component.onCompleted: controller.openProduct(opener.pendingProduct, opener.pendingEdit)
        }
    }

    // product: the product's wire form (TillState.productMap).
    function show(context, product, editLine) {
        if (opener.isOpen || !product || product.id === undefined) return
        opener.isOpen = true
        opener.pendingProduct = product
        opener.pendingEdit = editLine
        PazunoSheets.showPazunoAdaptiveSheet(context, opener.editor, {})
            .then(function () { opener.isOpen = false })
    }
}
