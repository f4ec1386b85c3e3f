import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// "/auth/login": the sign-in form, wide or narrow. The form's state lives in the
// registered LoginController, so resizing between the forms keeps what was typed.
AuthAdaptivePage {
    id: screen
    objectName: "loginScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    readonly property LoginController controller: AuthScreens.login
    headline: qsTr("Run your whole shop from one place")
    subline: qsTr("Sales, stock, debts and reports on every device. Sell without internet.")
    maxFormWidth: 460
    Component.onCompleted: controller.screenOpened()
    Component.onDestruction: controller.screenClosed()

    form: Component {
        AuthFormColumn {
            id: form
            function submit() {
                const emailOk = emailField.validate()
                const passwordOk = passwordField.validate()
                if (emailOk && passwordOk) screen.controller.login()
            }
            Component.onCompleted: Qt.callLater(() => emailField.input.forceActiveFocus())

            AuthCardHeader {
                title: qsTr("Welcome back")
                subtitle: qsTr("Sign in to run your shop: sales, stock, debts and reports.")
            }
            Item { implicitHeight: 28 }
            PazunoTextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                label: qsTr("Email address")
                text: screen.controller.email
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textSecondary } }
                validator: (value) => screen.controller.emailError(value)
                onEdited: (value) => screen.controller.email = value
                onSubmitted: passwordField.input.forceActiveFocus()
            }
            Item { implicitHeight: 16 }
            PazunoTextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                label: qsTr("Password")
                text: screen.controller.password
                obscure: screen.controller.obscurePassword
                prefix: Component { PazunoIcon { name: "lock"; size: 20; color: Theme.colors.textSecondary } }
                suffix: Component {
                    KitIconButton {
                        objectName: "passwordEye"
                        iconName: screen.controller.obscurePassword ? "eye" : "eye_off"
                        tooltip: screen.controller.obscurePassword ? qsTr("Show password") : qsTr("Hide password")
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 32; implicitHeight: 32
                        onTapped: screen.controller.togglePasswordObscure()
                    }
                }
                validator: (value) => screen.controller.passwordError(value)
                onEdited: (value) => screen.controller.password = value
                onSubmitted: form.submit()
            }
            Item { implicitHeight: 8 }
            KitTextButton {
                objectName: "forgotPassword"
                Layout.alignment: Qt.AlignRight
                label: qsTr("Forgot password?")
                textStyle: Theme.text.labelMedium
                weight: Font.Bold
                color: Theme.scheme.primary
                onTapped: AuthScreens.push("/auth/forgot-password")
            }
            Item { implicitHeight: 24 }
            PazunoButton {
                objectName: "signInButton"
                label: qsTr("Sign in")
                loading: screen.controller.busy
                onTapped: form.submit()
            }
            Item { implicitHeight: 16 }
            KitTextButton {
                objectName: "createAccount"
                Layout.alignment: Qt.AlignHCenter
                contentItem: Text {
                    textFormat: Text.StyledText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.text.bodyMedium.family
                    font.pixelSize: Theme.text.bodyMedium.size
                    color: Theme.scheme.onSurfaceVariant
                    text: Kit.escape(qsTr("New to Pazuno? ")) + "<font color=\"" + Kit.escape(Theme.scheme.primary) + "\"><b>"
                          + Kit.escape(qsTr("Create an account")) + "</b></font>"
                }
                label: qsTr("New to Pazuno? Create an account")
                onTapped: AuthScreens.go("/auth/register")
            }
            Item { implicitHeight: 20 }
            AuthFooter {}
        }
    }
}
