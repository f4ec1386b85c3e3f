import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Settings

// "/settings/change-password": the current password, a new one and its confirmation.
// The wide form shows the rules as a live checklist beside the fields; the narrow form
// states them in a sentence. A successful change signs the user out. Closing the page
// deletes the controller, which clears the three texts.
SettingsPageFrame {
    id: screen
    objectName: "changePasswordScreen"
    property var route: ({})
    property bool shown: true
    // Null once deleted under the page: the fields are then emptied and do nothing.
    readonly property ChangePasswordController controller: SettingsHub.changePassword(screen)
    onControllerChanged: if (!controller) {
        currentField.text = ""
        newField.text = ""
        confirmField.text = ""
    }

    function submit() { if (controller) controller.submit(screen.wide) }
    // Whether the rule of that row holds for the new password as typed (trimmed).
    function ruleMet(id) {
        const rules = controller
        if (!rules) return false
        switch (id) {
        case "ruleLength": return rules.hasMinLength
        case "ruleUppercase": return rules.hasUppercase
        case "ruleNumber": return rules.hasNumber
        case "ruleMatch": return rules.isMatching
        }
        return false
    }

    title: Kit.tr("Change password", "Canza Kalmar Sirri")
    subtitle: Kit.tr("Choose a new sign-in password", "Zaɓi sabuwar kalmar sirri ta shiga")
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu"), route: "/settings/account" },
             { label: Kit.tr("Change password", "Canza Kalmar Sirri") }]
    Component.onDestruction: SettingsHub.releaseChangePassword(screen)

    // The two cards are placed by hand, not by a layout inside the page's column: a nested
    // layout keeps the height a card had before a field's message grew it, and the form
    // then spills out of its card. Each card takes the height of its content.
    Item {
        id: grid
        Layout.fillWidth: true
        implicitHeight: Math.max(rulesCard.visible ? rulesCard.height : 0, formCard.height)

        // The rules, redrawn on every keystroke (wide form only).
        PazunoCard {
            id: rulesCard
            objectName: "passwordRules"
            visible: screen.wide
            width: (grid.width - 24) * 0.4
            height: implicitHeight
            implicitHeight: rules.implicitHeight + 2 * padding
            padding: 20
            ColumnLayout {
                id: rules
                width: parent.width
                spacing: 12
                RowLayout {
                    spacing: 10
                    PazunoIcon { name: "security"; size: 22; color: Theme.colors.brand }
                    KitText {
                        text: Kit.tr("Password rules", "Ka'idojin kalmar sirri")
                        textStyle: Theme.text.titleMedium
                        weight: Font.Bold
                    }
                }
                KitText {
                    text: Kit.tr("Your new password needs:", "Sabuwar kalmar sirrinka tana buƙatar:")
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                }
                // The rows stay while the user types (only their `met` follows the text):
                // a model rebuilt on every keystroke would replace the rows under the
                // layout that is placing them.
                Repeater {
                    model: [
                        { id: "ruleLength", label: Kit.tr("At least 8 characters", "Aƙalla haruffa 8") },
                        { id: "ruleUppercase",
                          label: Kit.tr("An uppercase letter (A–Z)", "Aƙalla babban baƙi ɗaya (A-Z)") },
                        { id: "ruleNumber", label: Kit.tr("A number (0–9)", "Aƙalla lamba ɗaya (0-9)") },
                        { id: "ruleMatch",
                          label: Kit.tr("Both new passwords match",
                                        "Sabuwar kalmar sirri da tabbatarwa sun yi daidai") }
                    ]
                    delegate: RowLayout {
                        id: rule
                        required property var modelData
                        objectName: modelData.id
                        readonly property bool met: screen.ruleMet(modelData.id)
                        spacing: 10
                        Rectangle {
                            implicitWidth: 20
                            implicitHeight: 20
                            radius: 10
                            color: rule.met ? Theme.colors.success : "transparent"
                            border.width: rule.met ? 0 : 1.5
                            border.color: Theme.colors.textMuted
                            PazunoIcon {
                                anchors.centerIn: parent
                                visible: rule.met
                                name: "check"
                                size: 14
                                color: "white"
                            }
                        }
                        KitText {
                            Layout.fillWidth: true
                            text: modelData.label
                            textStyle: Theme.text.bodyMedium
                            weight: rule.met ? Font.DemiBold : Font.Normal
                            color: rule.met ? Theme.colors.textPrimary : Theme.colors.textMuted
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: notice.implicitHeight + 24
                    radius: 10
                    color: Theme.colors.infoSoft
                    RowLayout {
                        id: notice
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        PazunoIcon { name: "info"; size: 18; color: Theme.colors.info }
                        KitText {
                            Layout.fillWidth: true
                            text: Kit.tr("Changing your password signs you out on all your devices.",
                                         "Canza kalmar sirri zai fitar da kai daga dukan na'urorinka.")
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.info
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }

        PazunoCard {
            id: formCard
            objectName: "passwordForm"
            x: screen.wide ? rulesCard.width + 24 : 0
            width: grid.width - x
            height: implicitHeight
            implicitHeight: form.implicitHeight + 2 * padding
            padding: 20
            // One grid for the whole form, not a column holding a grid: a layout nested in
            // another keeps the height it had when a field's message appears later. Every
            // item asks the same nominal width, so the two password columns share the width
            // equally whatever their texts and messages.
            GridLayout {
                id: form
                width: parent.width
                columns: screen.wide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                KitText {
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: screen.wide ? Kit.tr("Your passwords", "Kalmomin sirrinka")
                                      : Kit.tr("Choose a new password", "Zaɓi sabuwar kalmar sirri")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                }
                KitText {
                    Layout.columnSpan: form.columns
                    Layout.preferredWidth: 1
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.wide
                          ? Kit.tr("Enter your current password, then choose a new one.",
                                   "Shigar da kalmar sirrinka ta yanzu, sannan ka zaɓi sabuwa.")
                          : Kit.tr("Use at least 8 characters, with an uppercase letter and a number. You'll sign in again after you change it.",
                                   "Yi amfani da aƙalla haruffa 8, tare da babban harafi da lamba. Za ka sake shiga bayan ka canza ta.")
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                }
                PasswordField {
                    id: currentField
                    objectName: "currentPasswordField"
                    Layout.columnSpan: form.columns
                    Layout.preferredWidth: 1
                    Layout.fillWidth: true
                    label: Kit.tr("Current password", "Kalmar Sirri ta Yanzu")
                    hint: screen.wide ? Kit.tr("Your current password", "Kalmar sirrinka ta yanzu") : ""
                    hidden: screen.controller?.currentHidden ?? true
                    message: screen.controller?.currentError ?? ""
                    onToggled: screen.controller?.toggleCurrentSecure()
                    onEdited: (text) => { if (screen.controller) screen.controller.currentPassword = text }
                    onSubmitted: newField.input.forceActiveFocus()
                    Component.onCompleted: input.forceActiveFocus()
                }
                PasswordField {
                    id: newField
                    objectName: "newPasswordField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: screen.wide ? "refresh" : "lock"
                    label: Kit.tr("New password", "Sabuwar kalmar sirri")
                    hint: screen.wide ? Kit.tr("At least 8 characters", "Aƙalla haruffa 8") : ""
                    hidden: screen.controller?.newHidden ?? true
                    message: screen.controller?.newError ?? ""
                    onToggled: screen.controller?.toggleNewSecure()
                    onEdited: (text) => { if (screen.controller) screen.controller.newPassword = text }
                    onSubmitted: confirmField.input.forceActiveFocus()
                }
                PasswordField {
                    id: confirmField
                    objectName: "confirmPasswordField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: screen.wide ? "check_circle" : "lock"
                    label: Kit.tr("Confirm new password", "Tabbatar da sabuwar kalmar sirri")
                    hint: screen.wide ? Kit.tr("Type it again", "Sake rubuta ta") : ""
                    hidden: screen.controller?.confirmHidden ?? true
                    message: screen.controller?.confirmError ?? ""
                    onToggled: screen.controller?.toggleConfirmSecure()
                    onEdited: (text) => { if (screen.controller) screen.controller.confirmPassword = text }
                    onSubmitted: screen.submit()
                }
                RowLayout {
                    Layout.columnSpan: form.columns
                    Layout.preferredWidth: 1
                    Layout.fillWidth: true
                    spacing: 12
                    Item { Layout.fillWidth: screen.wide; visible: screen.wide }
                    PazunoButton {
                        objectName: "cancelPasswordChange"
                        visible: screen.wide
                        Layout.fillWidth: false
                        Layout.preferredWidth: 120
                        outlined: true
                        label: Kit.tr("Cancel", "Soke")
                        onTapped: AppRouter.pop()
                    }
                    PazunoButton {
                        objectName: "submitPasswordChange"
                        Layout.fillWidth: !screen.wide
                        Layout.preferredWidth: screen.wide ? 200 : -1
                        label: Kit.tr("Change password", "Canza Kalmar Sirri")
                        loading: screen.controller?.busy ?? false
                        onTapped: screen.submit()
                    }
                }
            }
        }
    }
}
