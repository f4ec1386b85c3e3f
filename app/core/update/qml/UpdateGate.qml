import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Update

// The update gate around the application's content: shows the content unchanged,
// runs the one update check of the run a few seconds after it is first shown, and
// opens the offer, failure and progress dialogs above every page.
Item {
    id: gate
    // The wrapped content (the application root's router outlet), shown as it is.
    default property alias content: holder.data
    readonly property alias controller: updates

    Item { id: holder; anchors.fill: parent }

    WindowsUpdateGate {
        id: updates
        // The dialogs need a window to open in; without one an offer counts as declined.
        dialogsAttached: gate.Window.window !== null
        onAskRequested: function (askId, title, message, confirmLabel, mandatory) {
            PazunoSheets.showPazunoDialog(gate, {
                icon: "refresh",
                title: title,
                message: message,
                confirmLabel: confirmLabel,
                cancelText: mandatory ? null : updates.laterLabel,
                dismissible: !mandatory,
                onConfirm: function () { updates.answer(askId, true) }
            }).then(function () {
                // Closed any other way: declined (a confirmed offer was answered first).
                updates.answer(askId, false)
            })
        }
    }

    Popup {
        id: progressDialog
        objectName: "updateProgressDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        visible: updates.progressVisible
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(360, (parent ? parent.width : 408) - 48)
        padding: 24
        T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }
        background: Rectangle {
            radius: Theme.ext.radiusXl
            color: Theme.dark ? Theme.scheme.surfaceContainerLowest : Theme.scheme.surface
            border.width: 1
            border.color: Kit.alpha(Theme.scheme.outlineVariant, 0.6)
        }
        contentItem: ColumnLayout {
            spacing: 16
            KitText {
                objectName: "updateProgressText"
                Layout.fillWidth: true
                text: updates.progressText
                textStyle: Theme.text.titleSmall
                wrapMode: Text.Wrap
            }
            ProgressBar {
                objectName: "updateProgressBar"
                Layout.fillWidth: true
                from: 0
                to: 1
                indeterminate: updates.progress < 0
                value: updates.progress < 0 ? 0 : updates.progress
            }
        }
    }

    Component.onCompleted: updates.start()
}
