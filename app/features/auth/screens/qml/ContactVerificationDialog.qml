import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// The one-time-code dialog. Configure `controller` (configureEmail / configurePhone, or
// configure from C++) and open it; it ends with verified(contact) or dismissed(). The
// token a check earns stays with the controller in C++.
Popup {
    id: dialog
    // The Enter that closed it is not taken again by what lies under it.
    onClosed: KeyHandOff.coverLeft(dialog.parent)
    objectName: "contactVerificationDialog"
    property alias controller: verification
    signal verified(string contact)
    signal dismissed()

    modal: true
    closePolicy: Popup.NoAutoClose
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 2) : 0
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    padding: 24
    focus: true
    onOpened: Qt.callLater(verification.start)

    ContactVerificationController {
        id: verification
        onVerified: (contact) => { dialog.verified(contact); dialog.close() }
        onDismissed: { dialog.dismissed(); dialog.close() }
    }

    background: Rectangle {
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.ext.radiusXl
    }

    contentItem: ColumnLayout {
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            KitText {
                Layout.fillWidth: true
                text: verification.title
                textStyle: Theme.text.titleLarge
                font.family: Theme.headingFamily
                weight: Font.Bold
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
            }
            KitIconButton {
                objectName: "closeButton"
                iconName: "close"
                tooltip: qsTr("Close")
                onTapped: verification.close()
            }
        }

        // The contact stage.
        ColumnLayout {
            objectName: "contactStage"
            visible: !verification.enteringCode
            Layout.fillWidth: true
            spacing: 16
            KitText {
                visible: verification.intro !== ""
                Layout.fillWidth: true
                text: verification.intro
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            PazunoTextField {
                id: contactField
                objectName: "contactField"
                Layout.fillWidth: true
                label: verification.contactLabel
                text: verification.contact
                inputMethodHints: verification.whatsapp ? Qt.ImhDialableCharactersOnly : Qt.ImhEmailCharactersOnly
                prefix: Component {
                    PazunoIcon { name: verification.whatsapp ? "phone" : "mail"; size: 20; color: Theme.colors.textSecondary }
                }
                validator: (value) => verification.contactError(value)
                onEdited: (value) => verification.contact = value
                onSubmitted: if (contactField.validate()) verification.send()
            }
            PazunoButton {
                objectName: "sendCodeButton"
                buttonHeight: 48
                label: qsTr("Send code")
                loading: verification.busy
                onTapped: if (contactField.validate()) verification.send()
            }
        }

        // The code stage.
        ColumnLayout {
            objectName: "codeStage"
            visible: verification.enteringCode
            Layout.fillWidth: true
            spacing: 16
            onVisibleChanged: if (visible) Qt.callLater(() => codeCells.input.forceActiveFocus())
            KitText {
                objectName: "codeStageText"
                Layout.fillWidth: true
                text: verification.codeStageText
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            OtpCodeInput {
                id: codeCells
                objectName: "codeCells"
                Layout.alignment: Qt.AlignHCenter
                cellWidth: 46; cellHeight: 54
                spacing: 6
                code: verification.code
                inputEnabled: !verification.busy
                onEdited: (value) => verification.code = value
            }
            PazunoButton {
                objectName: "verifyButton"
                buttonHeight: 48
                label: qsTr("Verify")
                hasAction: verification.verifyEnabled || (verification.busy && !verification.sending)
                loading: verification.busy && !verification.sending
                onTapped: verification.verify()
            }
            // Each action on its own line, its label centred in it.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                KitTextButton {
                    objectName: "resendButton"
                    Layout.fillWidth: true
                    label: verification.resendLabel
                    enabled: verification.resendEnabled
                    onTapped: verification.send()
                }
                KitTextButton {
                    objectName: "changeButton"
                    Layout.fillWidth: true
                    visible: verification.askForContact
                    label: verification.changeLabel
                    enabled: !verification.busy
                    onTapped: verification.changeContact()
                }
            }
        }

        VerificationErrorBox {
            visible: verification.error !== ""
            Layout.fillWidth: true
            message: verification.error
        }
    }
}
