pragma Singleton
import QtQuick
import Pazuno.Design

// The dialogs the team pages open: the add and edit dialog, and the confirmations of a
// removal and of an ownership transfer. Members are the controller's maps.
QtObject {
    // The add dialog (member null or undefined) or the edit dialog of the member; it
    // lives until it closes.
    function openMemberDialog(context, member) {
        const component = Qt.createComponent("AddMemberDialog.qml")
        if (component.status !== Component.Ready) {
            console.warn("[Team] " + component.errorString())
            return null
        }
        const dialog = component.createObject(PazunoSheets.hostOf(context), { member: member || null })
        dialog.closed.connect(function () { dialog.destroy() })
        dialog.open()
        return dialog
    }

    // The wide table's removal: "{name} ({role})" lose access straight away.
    function confirmRemoveFromTable(context, controller, member) {
        return PazunoSheets.showPazunoDialog(context, {
            icon: "person_remove",
            title: "Remove team member",
            message: "Remove " + member.fullName + " (" + member.roleLabel.toLowerCase()
                     + ") from your team? They will lose access straight away.",
            confirmLabel: "Remove",
            isDestructive: true,
            onConfirm: function () { controller.removeMember(member) }
        })
    }

    // The detail's removal: a home member is removed from the team, a shared member loses
    // access to this shop only.
    function confirmRemoveFromDetail(context, controller, member) {
        const shared = member.isHomeBusiness === false
        return PazunoSheets.showPazunoDialog(context, {
            icon: shared ? "person_remove" : "delete",
            title: shared ? "Remove access" : "Remove team member",
            message: shared
                ? "Remove " + member.fullName + "'s access to this shop? Their account and other shops are not affected."
                : "Remove " + member.fullName + " from your team? They will no longer be able to sign in to your shop.",
            confirmLabel: "Remove",
            isDestructive: true,
            onConfirm: function () { controller.removeMember(member) }
        })
    }

    function confirmTransfer(context, controller, member) {
        return PazunoSheets.showPazunoDialog(context, {
            icon: "swap",
            title: "Transfer ownership",
            message: "Make " + member.fullName + " the shop owner? You will become a manager and both of you must sign in again. You cannot undo this yourself.",
            confirmLabel: "Transfer",
            isDestructive: true,
            onConfirm: function () { controller.transferOwnershipTo(member) }
        })
    }
}
