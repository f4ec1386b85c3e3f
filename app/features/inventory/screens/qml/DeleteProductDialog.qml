import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The plain delete confirmation of the product screens. "Delete" confirms; "Cancel",
// Escape or a press outside close it without deleting.
Dialog {
    id: dialog
    // The Enter that closed it is not taken again by what lies under it.
    onClosed: KeyHandOff.coverLeft(dialog.parent)
    objectName: "deleteProductDialog"
    property string message: ""
    signal confirmed()
    modal: true
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: Kit.tr("Delete product?", "A goge kaya?")
    background: Rectangle { radius: 18; color: Theme.colors.surface; border.color: Theme.colors.border }
    header: KitText {
        padding: 20
        bottomPadding: 0
        text: dialog.title
        textStyle: Theme.text.titleLarge
        weight: Font.Bold
        color: Theme.colors.textPrimary
    }
    contentItem: KitText {
        objectName: "deleteMessage"
        text: dialog.message
        wrapMode: Text.Wrap
        color: Theme.colors.textSecondary
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        CompactButton {
            id: cancelButton
            objectName: "cancelDelete"
            Layout.bottomMargin: 16
            kind: "text"
            accent: Theme.colors.textPrimary
            label: Kit.tr("Cancel", "Soke")
            onClicked: dialog.reject()
        }
        CompactButton {
            objectName: "confirmDelete"
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            danger: true
            label: Kit.tr("Delete", "Goge")
            onClicked: { dialog.close(); dialog.confirmed() }
        }
    }
    onOpened: cancelButton.forceActiveFocus()
}
