import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Auth

// "/auth/forgot-password": asks for the account e-mail and has a recovery code sent.
AuthAdaptivePage {
    id: screen
    objectName: "forgotPasswordScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    property alias controller: forgot
    headline: qsTr("Get back into your shop")
    subline: qsTr("We'll email you a code to set a new password. Your sales stay saved on this device.")

    ForgotPasswordController { id: forgot }

    form: Component {
        AuthFormColumn {
            id: form
            stagger: 50
            rise: 0.1
            spacing: 16
            function submit() {
                if (emailField.validate()) {
                    emailField.input.focus = false
                    forgot.sendCode()
                }
            }
            Component.onCompleted: Qt.callLater(() => emailField.input.forceActiveFocus())
            AuthCardHeader {
                title: qsTr("Forgot your password?")
                subtitle: qsTr("Enter the email address for your account. We'll send you a code to set a new password.")
            }
            PazunoTextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                label: qsTr("Email address")
                text: forgot.email
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textSecondary } }
                validator: (value) => forgot.emailError(value)
                onEdited: (value) => forgot.email = value
                onSubmitted: form.submit()
            }
            KitText {
                Layout.fillWidth: true
                text: qsTr("Use the email address you sign in with.")
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                horizontalAlignment: Text.AlignHCenter
            }
            PazunoButton {
                objectName: "sendCodeButton"
                label: qsTr("Send code")
                loading: forgot.busy
                onTapped: form.submit()
            }
            KitTextButton {
                objectName: "backToSignIn"
                Layout.alignment: Qt.AlignHCenter
                label: qsTr("Back to sign in")
                onTapped: AuthScreens.go("/auth/login")
            }
            AuthFooter {}
        }
    }
}
