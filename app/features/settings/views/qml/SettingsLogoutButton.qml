import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "Log out", outlined in the danger colour, with its confirmation: "Log out?" (marked
// destructive, dismissible). Confirming signs the user out as their own sign-out, after
// the dialog has closed; cancelling or dismissing does nothing. Both hub forms use it.
AbstractButton {
    id: button
    objectName: "settingsLogout"
    readonly property string label: Kit.tr("Log out", "Fita")

    implicitHeight: 40
    implicitWidth: row.implicitWidth + 32
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    onClicked: confirmLogout()
    Keys.onReturnPressed: confirmLogout()
    Keys.onEnterPressed: confirmLogout()

    function confirmLogout() {
        PazunoSheets.showPazunoDialog(button, {
            icon: "logout",
            title: Kit.tr("Log out?", "Ku fita?"),
            message: Kit.tr("You will need to sign in again to use Pazuno on this device.",
                            "Za ku buƙaci sake shiga don amfani da Pazuno a wannan na'urar."),
            confirmLabel: Kit.tr("Log out", "Fita"),
            isDestructive: true,
            dismissible: true,
            onConfirm: function () { SettingsHub.logout() }
        })
    }

    background: Rectangle {
        radius: Theme.ext.radiusSm
        color: Kit.alpha(Theme.colors.danger, button.down ? 0.12 : (button.hovered ? 0.06 : 0))
        border.width: 1.5
        border.color: Theme.colors.danger
        KitFocusRing { shown: button.visualFocus; inset: -3; radius: Theme.ext.radiusSm + 3 }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            PazunoIcon { name: "logout"; size: 18; color: Theme.colors.danger; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: Theme.colors.danger
            }
        }
    }
}
