pragma Singleton
import QtQuick
import Pazuno.Design

// The dialogs the team pages open: the add and edit dialog, and the confirmations of a
// removal and of an ownership transfer. Members are the controller's maps. A dialog lives
// outside the page; once it is gone the keyboard focus goes back to where it was on the
// page, so Tab and Escape keep working there.
QtObject {
    // The item holding the keyboard focus in the window of context, to give it back later.
    function focusOf(context) {
        return context && context.Window.window ? context.Window.window.activeFocusItem : null
    }
    function giveBack(item) {
        // The item may have gone with its page meanwhile (a destroyed item has no methods).
        if (item && typeof item.forceActiveFocus === "function") item.forceActiveFocus()
    }

    // The add dialog (member null or undefined) or the edit dialog of the member; it
    // lives until it closes.
    function openMemberDialog(context, member) {
        // Made by URL: naming the dialog's type here would make this singleton and the
        // dialog, which imports this module, depend on each other.
        const component = Qt.createComponent("AddMemberDialog.qml")
        if (component.status !== Component.Ready)
            throw new Error("[Team] the member dialog cannot be made: " + component.errorString())
        const previous = focusOf(context)
        const dialog = component.createObject(PazunoSheets.hostOf(context), { member: member || null })
        dialog.closed.connect(function () {
            dialog.destroy()
            giveBack(previous)
        })
        dialog.open()
        return dialog
    }

    // The wide table's removal: "{name} ({role})" lose access straight away.
    function confirmRemoveFromTable(context, controller, member) {
        const previous = focusOf(context)
        return PazunoSheets.showPazunoDialog(context, {
            icon: "person_remove",
            title: "Remove team member",
            message: "Remove " + member.fullName + " (" + member.roleLabel.toLowerCase()
                     + ") from your team? They will lose access straight away.",
            confirmLabel: "Remove",
            isDestructive: true,
            onConfirm: function () { controller.removeMember(member) }
        }).then(function () { giveBack(previous) })
    }

    // The detail's removal: a home member is removed from the team, a shared member loses
    // access to this shop only.
    function confirmRemoveFromDetail(context, controller, member) {
        const shared = member.isHomeBusiness === false
        const previous = focusOf(context)
        return PazunoSheets.showPazunoDialog(context, {
            icon: shared ? "person_remove" : "delete",
            title: shared ? "Remove access" : "Remove team member",
            message: shared
                ? "Remove " + member.fullName + "'s access to this shop? Their account and other shops are not affected."
                : "Remove " + member.fullName + " from your team? They will no longer be able to sign in to your shop.",
            confirmLabel: "Remove",
            isDestructive: true,
            onConfirm: function () { controller.removeMember(member) }
        }).then(function () { giveBack(previous) })
    }

    function confirmTransfer(context, controller, member) {
        const previous = focusOf(context)
        return PazunoSheets.showPazunoDialog(context, {
            icon: "swap",
            title: "Transfer ownership",
            message: "Make " + member.fullName + " the shop owner? You will become a manager and both of you must sign in again. You cannot undo this yourself.",
            confirmLabel: "Transfer",
            isDestructive: true,
            onConfirm: function () { controller.transferOwnershipTo(member) }
        }).then(function () { giveBack(previous) })
    }
}
