import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "Turn off two-step verification?": the password (always hidden) confirms it. A blank
// password is refused here; the field is emptied when the dialog closes.
Item {
    id: content
    property var sheet: null
    property SecuritySettingsController controller: null

    function turnOff() {
        if (content.controller && content.controller.turnOff(password.text) && content.sheet) {
            password.input.clear()
            content.sheet.finish(true)
        }
    }
    property bool inDialog: false
    // "Cancel" and "Turn off": the dialog keeps them in view under the field.
    readonly property Item actions: actionRow
    // 20 around the content in the bottom sheet; the dialog pads it itself.
    readonly property real inset: inDialog ? 0 : 20
    implicitHeight: column.implicitHeight + 2 * inset

    ColumnLayout {
        id: column
        x: content.inset
        y: content.inset
        width: content.width - 2 * content.inset
        spacing: 14
        KitText {
            text: Kit.tr("Turn off two-step verification?", "Kashe tabbatarwa mai matakai biyu?")
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
        }
        KitText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Kit.tr("Enter your password to confirm. After this, you sign in with your password only.",
                         "Shigar da kalmar sirrinka don tabbatarwa. Bayan haka, za ka shiga da kalmar sirrinka kawai.")
            color: Theme.colors.textSecondary
        }
        PazunoTextField {
            id: password
            objectName: "turnOffPassword"
            Layout.fillWidth: true
            label: Kit.tr("Password", "Kalmar sirri")
            obscure: true
            onSubmitted: content.turnOff()
            Component.onCompleted: input.forceActiveFocus()
            Component.onDestruction: input.clear()
        }
        RowLayout {
            id: actionRow
            Layout.fillWidth: true
            spacing: 12
            PazunoButton {
                objectName: "cancelTurnOff"
                outlined: true
                label: Kit.tr("Cancel", "Soke")
                onTapped: if (content.sheet) content.sheet.finish(undefined)
            }
            SettingsDangerButton {
                objectName: "confirmTurnOff"
                Layout.fillWidth: true
                iconName: "lock_open"
                label: Kit.tr("Turn off", "Kashe")
                onTapped: content.turnOff()
            }
        }
    }
}
