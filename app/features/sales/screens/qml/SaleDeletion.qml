import QtQuick
import Pazuno.Design
import Pazuno.Kit

// Asks before a sale is deleted; "Delete sale" hands over to the detail controller,
// which deletes it behind the loading overlay. Cancel or a tap outside changes nothing.
QtObject {
    id: deletion
    required property var detail
    // The item the dialog is placed over.
    property Item context: null

    function ask() {
        if (!detail.hasSale || detail.deleting || !context) return
        const controller = detail
        PazunoSheets.showPazunoDialog(context, {
            title: Kit.tr("Delete this sale?", "A goge wannan ciniki?"),
            message: Kit.tr("The sale record will be removed from your shop. You can't undo this.",
                            "Za a cire bayanan cinikin daga shagonku. Ba za a iya dawo da shi ba."),
            icon: "delete",
            confirmLabel: Kit.tr("Delete sale", "Goge ciniki"),
            isDestructive: true,
            onConfirm: function () { controller.deleteConfirmed() }
        })
    }
}
