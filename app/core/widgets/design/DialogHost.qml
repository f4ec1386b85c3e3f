import QtQuick
import Pazuno.Design

// Opens the dialogs that C++ code asks for (Dialogs) in this window, as the kit's
// glass dialog, and reports the button that closed each one. The application root
// places one; while it exists, the session's questions have a screen.
Item {
    id: host
    anchors.fill: parent

    Component.onCompleted: Dialogs.attachHost(host)
    Component.onDestruction: Dialogs.detachHost(host)

    Connections {
        target: Dialogs
        function onDialogRequested(id, request) {
            if (Dialogs.activeHost !== host) return
            const options = {
                icon: request.icon,
                title: request.title,
                message: request.message,
                confirmLabel: request.confirmLabel,
                isDestructive: request.destructive,
                dismissible: request.dismissible,
                onConfirm: function () { Dialogs.finish(id, "confirm") },
                onCancel: function () { Dialogs.finish(id, "cancel") },
                alternateLabel: request.alternateLabel,
                alternateIcon: request.alternateIcon,
                onAlternate: function () { Dialogs.finish(id, "alternate") }
            }
            if (!request.hasCancel) options.cancelText = null
            else if (request.cancelLabel !== "") options.cancelText = request.cancelLabel
            // Closed without a button (scrim, Escape): the report after the actions.
            PazunoSheets.showPazunoDialog(host, options).then(function () { Dialogs.finish(id, "") })
        }
    }
}
