import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Auth

// "/auth/reset-password": the e-mailed code and a new password. The form lives in the
// registered ResetPasswordController; the e-mail comes from the route.
AuthAdaptivePage {
    id: screen
    objectName: "resetPasswordScreen"
    // The e-mail comes from the route's extra, else from its query parameter "email".
    property var route: ({})
    property var routeExtra: route && route.extra ? route.extra : ({})
    readonly property string routeEmail: routeExtra && routeExtra.email ? String(routeExtra.email)
        : route && route.query && route.query.email ? String(route.query.email) : ""
    readonly property ResetPasswordController controller: AuthScreens.reset
    headline: qsTr("Choose a strong password")
    subline: qsTr("Use at least 8 characters, with a capital letter and a number.")
    Component.onCompleted: controller.screenOpened(routeEmail)
    Component.onDestruction: controller.screenClosed()

    form: Component {
        AuthFormColumn {
            id: form
            stagger: 50
            rise: 0.1
            spacing: 16
            readonly property ResetPasswordController reset: screen.controller
            property bool submitted: false
            function submit() {
                submitted = true
                const passwordOk = passwordField.validate()
                const confirmOk = confirmField.validate()
                if (reset.codeError(reset.code) === "" && passwordOk && confirmOk) {
                    passwordField.input.focus = false
                    confirmField.input.focus = false
                    reset.resetPassword()
                }
            }
            Component.onCompleted: Qt.callLater(() => code.input.forceActiveFocus())
            AuthCardHeader {
                title: qsTr("Set a new password")
                subtitle: form.reset.subtitleFor(form.reset.email)
            }
            KitText {
                text: qsTr("Verification code")
                color: Theme.scheme.primary
                weight: Font.Bold
            }
            OtpCodeInput {
                id: code
                objectName: "resetCode"
                Layout.alignment: Qt.AlignHCenter
                cellWidth: 48; cellHeight: 48
                spacing: Math.max(4, Math.min(8, (form.width - 6 * 48) / 5))
                code: form.reset.code
                onEdited: (value) => form.reset.code = value
            }
            KitText {
                objectName: "codeError"
                visible: form.submitted && text !== ""
                Layout.fillWidth: true
                text: form.reset.codeError(form.reset.code)
                textStyle: Theme.text.bodySmall
                color: Theme.colors.danger
                horizontalAlignment: Text.AlignHCenter
            }
            PazunoTextField {
                id: passwordField
                objectName: "newPasswordField"
                Layout.fillWidth: true
                label: qsTr("New password")
                text: form.reset.password
                obscure: form.reset.obscurePassword
                prefix: Component { PazunoIcon { name: "lock"; size: 20; color: Theme.colors.textSecondary } }
                suffix: Component {
                    KitIconButton {
                        iconName: form.reset.obscurePassword ? "eye" : "eye_off"
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 32; implicitHeight: 32
                        onTapped: form.reset.togglePasswordObscure()
                    }
                }
                validator: (value) => form.reset.passwordError(value)
                onEdited: (value) => form.reset.password = value
                onSubmitted: confirmField.input.forceActiveFocus()
            }
            PazunoTextField {
                id: confirmField
                objectName: "confirmPasswordField"
                Layout.fillWidth: true
                label: qsTr("Confirm new password")
                text: form.reset.confirmPassword
                obscure: form.reset.obscureConfirmPassword
                prefix: Component { PazunoIcon { name: "lock"; size: 20; color: Theme.colors.textSecondary } }
                suffix: Component {
                    KitIconButton {
                        iconName: form.reset.obscureConfirmPassword ? "eye" : "eye_off"
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 32; implicitHeight: 32
                        onTapped: form.reset.toggleConfirmPasswordObscure()
                    }
                }
                validator: (value) => form.reset.confirmError(value)
                onEdited: (value) => form.reset.confirmPassword = value
                onSubmitted: form.submit()
            }
            PazunoButton {
                objectName: "changePasswordButton"
                label: qsTr("Change password")
                loading: form.reset.busy
                onTapped: form.submit()
            }
            KitTextButton {
                Layout.alignment: Qt.AlignHCenter
                label: qsTr("Back to sign in")
                onTapped: AuthScreens.go("/auth/login")
            }
            AuthFooter {}
        }
    }
}
