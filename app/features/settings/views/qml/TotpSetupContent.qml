import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// The authenticator set-up sheet: the QR code (drawn from the server's data URL), the key
// to type instead (copied only when the user taps it), the 6-character code and "Confirm
// and turn on". Dismissing the sheet sends nothing.
Item {
    id: content
    property var sheet: null
    property var setup: ({})
    property SecuritySettingsController controller: null

    function confirm() {
        if (content.controller && content.controller.confirmCode(codeField.text) && content.sheet)
            content.sheet.finish(true)
    }
    property bool inDialog: false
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
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Kit.tr("Turn on two-step verification", "Kunna tabbatarwa mai matakai biyu")
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
        }
        KitText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Kit.tr("1. Scan this QR code with your authenticator app (Google Authenticator, Microsoft Authenticator or 1Password).",
                         "1. Duba wannan lambar QR da manhajar tantancewarka (Google Authenticator, Microsoft Authenticator ko 1Password).")
        }
        Rectangle {
            objectName: "qrBox"
            visible: (content.setup.qrCodeDataUrl || "") !== ""
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 196
            implicitHeight: 196
            color: "white"
            border.width: 1
            border.color: Theme.colors.border
            radius: 8
            SettingsQrImage {
                id: qr
                objectName: "qrImage"
                anchors.fill: parent
                anchors.margins: 8
                dataUrl: content.setup.qrCodeDataUrl || ""
            }
            KitText {
                visible: !qr.valid
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "The QR code could not be shown. Type the key below instead."
                textStyle: Theme.text.bodySmall
                color: "#5B6472"
            }
        }
        KitText {
            Layout.fillWidth: true
            text: Kit.tr("Or type this key into the app:", "Ko ka rubuta wannan maɓalli a cikin manhajar:")
        }
        PazunoCard {
            objectName: "secretBox"
            Layout.fillWidth: true
            tappable: true
            semanticsLabel: content.setup.secret || ""
            implicitHeight: keyRow.implicitHeight + 2 * padding
            padding: 12
            onTapped: {
                SettingsHub.copyText(content.setup.secret || "")
                Toasts.showSuccess(Kit.tr("Key copied.", "An kwafi maɓallin."))
            }
            RowLayout {
                id: keyRow
                width: parent.width
                KitText {
                    objectName: "secretText"
                    Layout.fillWidth: true
                    text: content.setup.secret || ""
                    font.family: "IBM Plex Mono"
                    font.letterSpacing: 1.5
                    weight: Font.DemiBold
                    wrapMode: Text.WrapAnywhere
                }
                PazunoIcon { name: "copy"; size: 18; color: Theme.colors.brand }
            }
        }
        KitText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Kit.tr("2. Enter the 6-digit code from your authenticator app.",
                         "2. Shigar da lamba mai haruffa 6 daga manhajar tantancewarka.")
        }
        PazunoTextField {
            id: codeField
            objectName: "totpCode"
            Layout.fillWidth: true
            hint: "000000"
            inputMethodHints: Qt.ImhDigitsOnly
            onSubmitted: content.confirm()
            Component.onCompleted: {
                input.maximumLength = 6
                input.horizontalAlignment = TextInput.AlignHCenter
                input.font.family = "IBM Plex Mono"
                input.font.pixelSize = 22
                input.font.letterSpacing = 8
                input.forceActiveFocus()
            }
        }
        PazunoButton {
            objectName: "confirmTotp"
            label: Kit.tr("Confirm and turn on", "Tabbatar ka kunna")
            onTapped: content.confirm()
        }
    }
}
