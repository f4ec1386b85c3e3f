import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// "/auth/register" and "/register": the two-step registration form, wide from 720
// logical pixels of window width, else narrow. Every value lives in the registered
// RegisterController, so a resize across 720 keeps the step and what was typed.
AuthAdaptivePage {
    id: screen
    objectName: "registerScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    readonly property string initialReferralCode: {
        const query = route && route.query ? route.query : {}
        return String(query.ref || query.referralCode || "")
    }
    readonly property RegisterController controller: AuthScreens.registerController()
    readonly property AuthController session: AuthScreens.session
    headline: qsTr("Grow your shop with Pazuno")
    subline: qsTr("Set up your account in two quick steps. Sell on your phone, tablet or computer.")
    maxFormWidth: 640
    narrowMaxFormWidth: 480
    Component.onCompleted: controller.mounted = true
    Component.onDestruction: controller.mounted = false

    form: Component {
        AuthFormColumn {
            id: form
            readonly property RegisterController controller: screen.controller
            function submit() {
                if (section.item) section.item.validateAll()
                controller.nextStep()
            }
            Component.onCompleted: {
                // Every build with a code from the route puts it in the field again.
                if (screen.initialReferralCode.trim() !== "")
                    controller.setInitialReferralCode(screen.initialReferralCode)
                Qt.callLater(() => { if (section.item) section.item.focusFirst() })
            }

            AuthCardHeader {
                title: qsTr("Create your shop account")
                subtitle: qsTr("Two quick steps: your details, then your shop.")
            }
            // The spacing is the kit's tighter steps (12 and 8, rows 12 apart when wide),
            // so the shop step's card fits a 1280×800 window without scrolling.
            Item { implicitHeight: 12 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    objectName: "stepBack"
                    visible: form.controller.step > 0
                    implicitWidth: 36; implicitHeight: 36
                    Accessible.name: qsTr("Back")
                    onClicked: {
                        form.controller.previousStep()
                        Qt.callLater(() => { if (section.item) section.item.focusFirst() })
                    }
                    background: Rectangle {
                        radius: 18
                        color: parent.activeFocus ? Kit.alpha(Theme.scheme.primary, 0.2) : Kit.alpha(Theme.scheme.primary, 0.1)
                    }
                    contentItem: Item {
                        PazunoIcon { anchors.centerIn: parent; name: "arrow_back"; size: 18; color: Theme.scheme.primary }
                    }
                }
                RegisterStepper {
                    objectName: "registerStepper"
                    Layout.fillWidth: true
                    currentStep: form.controller.step
                    steps: [{ icon: "person", label: qsTr("Your details") },
                            { icon: "store", label: qsTr("Your shop") }]
                }
                // As wide as the back button: the steps stay centred when it shows.
                Item {
                    visible: form.controller.step > 0
                    implicitWidth: 36
                    implicitHeight: 1
                }
            }
            Item { implicitHeight: 12 }
            Loader {
                id: section
                Layout.fillWidth: true
                // The step's section; the incoming one slides in from the right.
                sourceComponent: form.controller.step === 0 ? accountSection : businessSection
                onLoaded: {
                    item.opacity = 0
                    item.x = item.width * 0.05
                    entrance.target = item
                    entrance.restart()
                }
            }
            ParallelAnimation {
                id: entrance
                property Item target
                NumberAnimation { target: entrance.target; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { target: entrance.target; property: "x"; to: 0; duration: 300; easing.type: Easing.OutCubic }
            }
            Item { implicitHeight: 16 }
            PazunoButton {
                objectName: "registerPrimary"
                label: form.controller.step === 0 ? qsTr("Next: business details") : qsTr("Create account")
                iconName: form.controller.step === 0 ? "arrow_forward" : "check"
                loading: screen.session ? screen.session.isLoading : false
                onTapped: form.submit()
            }
            Item { implicitHeight: 8 }
            KitTextButton {
                objectName: "signInInstead"
                Layout.alignment: Qt.AlignHCenter
                contentItem: Text {
                    textFormat: Text.StyledText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.text.bodyMedium.family
                    font.pixelSize: Theme.text.bodyMedium.size
                    color: Theme.scheme.onSurfaceVariant
                    text: Kit.escape(qsTr("Already have an account? ")) + "<font color=\"" + Kit.escape(Theme.scheme.primary) + "\"><b>"
                          + Kit.escape(qsTr("Sign in")) + "</b></font>"
                }
                label: qsTr("Already have an account? Sign in")
                onTapped: AuthScreens.go("/auth/login")
            }
            Item { implicitHeight: 12 }
            AuthFooter {}

            // The sections' fields share one preferred width, so the wide form's two
            // columns are equal.
            Component {
                id: accountSection
                GridLayout {
                    objectName: screen.wide ? "desktop_step_account" : "mobile_step_account"
                    width: section.width
                    columns: screen.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: screen.wide ? 12 : 16
                    function validateAll() {
                        const results = [fullName.validate(), email.validate(), phone.validate(), password.validate()]
                        return results.every(ok => ok)
                    }
                    function focusFirst() { fullName.input.forceActiveFocus() }

                    PazunoTextField {
                        id: fullName
                        objectName: "fullNameField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Full name (first and last)")
                        text: form.controller.fullName
                        prefix: Component { PazunoIcon { name: "person"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => form.controller.fieldRule("fullName", value)
                        onEdited: (value) => form.controller.fullName = value
                        onSubmitted: email.input.forceActiveFocus()
                    }
                    PazunoTextField {
                        id: email
                        objectName: "emailField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Email address")
                        text: form.controller.email
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => form.controller.fieldRule("email", value)
                        onEdited: (value) => form.controller.email = value
                        onSubmitted: phone.input.forceActiveFocus()
                    }
                    NigerianPhoneInput {
                        id: phone
                        objectName: "whatsappField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("WhatsApp number")
                        helpText: qsTr("We send a code to this number on WhatsApp.")
                        text: form.controller.whatsappNumber
                        validator: (value) => form.controller.fieldRule("whatsappNumber", value)
                        onSubmitted: password.input.forceActiveFocus()
                        // After the field has dropped what a phone number cannot hold.
                        Connections {
                            target: phone.input
                            function onTextChanged() { form.controller.whatsappNumber = phone.input.text }
                        }
                    }
                    PazunoTextField {
                        id: password
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Password")
                        text: form.controller.password
                        obscure: form.controller.passwordHidden
                        prefix: Component { PazunoIcon { name: "lock"; size: 20; color: Theme.colors.textSecondary } }
                        suffix: Component {
                            KitIconButton {
                                objectName: "passwordEye"
                                iconName: form.controller.passwordHidden ? "eye" : "eye_off"
                                tooltip: form.controller.passwordHidden ? qsTr("Show password") : qsTr("Hide password")
                                focusPolicy: Qt.NoFocus
                                implicitWidth: 32; implicitHeight: 32
                                onTapped: form.controller.togglePasswordObscure()
                            }
                        }
                        validator: (value) => form.controller.fieldRule("password", value)
                        onEdited: (value) => form.controller.password = value
                        onSubmitted: form.submit()
                    }
                }
            }

            Component {
                id: businessSection
                GridLayout {
                    id: shop
                    objectName: screen.wide ? "desktop_step_business" : "mobile_step_business"
                    readonly property bool wide: screen.wide
                    width: section.width
                    columns: wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: wide ? 12 : 16
                    function validateAll() {
                        const results = [businessName.validate(), businessType.validate(),
                                         address.validate(), city.validate()]
                        return results.every(ok => ok)
                    }
                    function focusFirst() { businessName.input.forceActiveFocus() }

                    PazunoTextField {
                        id: businessName
                        objectName: "businessNameField"
                        Layout.row: 0; Layout.column: 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Business name")
                        text: form.controller.businessName
                        prefix: Component { PazunoIcon { name: "store"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => form.controller.fieldRule("businessName", value)
                        onEdited: (value) => form.controller.businessName = value
                        onSubmitted: address.input.forceActiveFocus()
                    }
                    BusinessTypeDropdown {
                        id: businessType
                        objectName: "businessTypeField"
                        Layout.row: shop.wide ? 0 : 1; Layout.column: shop.wide ? 1 : 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        value: form.controller.businessType
                        validator: (value) => (value === null || String(value).trim() === "")
                                              ? qsTr("Business type is required") : ""
                        onChosen: (key) => form.controller.setBusinessType(key)
                    }
                    PazunoTextField {
                        id: address
                        objectName: "addressField"
                        Layout.row: shop.wide ? 1 : 2; Layout.column: 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Business address")
                        text: form.controller.address
                        prefix: Component { PazunoIcon { name: "location"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => form.controller.fieldRule("address", value)
                        onEdited: (value) => form.controller.address = value
                        onSubmitted: city.input.forceActiveFocus()
                    }
                    PazunoTextField {
                        id: city
                        objectName: "cityField"
                        Layout.row: shop.wide ? 1 : 3; Layout.column: shop.wide ? 1 : 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("City")
                        text: form.controller.city
                        prefix: Component { PazunoIcon { name: "city"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => form.controller.fieldRule("city", value)
                        onEdited: (value) => form.controller.city = value
                        onSubmitted: statePicker.open()
                    }
                    SearchablePicker {
                        id: statePicker
                        objectName: "statePicker"
                        Layout.row: shop.wide ? 2 : 4; Layout.column: 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("State")
                        hint: qsTr("Choose your state")
                        iconName: "map"
                        searchLabel: qsTr("Search states")
                        options: form.controller.stateNames
                        value: form.controller.stateOfOperation
                        onChosen: (name) => form.controller.setStateOfOperation(name)
                    }
                    PazunoTextField {
                        id: referral
                        objectName: "referralField"
                        Layout.row: shop.wide ? 2 : 6; Layout.column: shop.wide ? 1 : 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Referral code (optional)")
                        text: form.controller.referralCode
                        prefix: Component { PazunoIcon { name: "gift"; size: 20; color: Theme.colors.textSecondary } }
                        onEdited: (value) => form.controller.referralCode = value
                        onSubmitted: form.submit()
                    }
                    AcquisitionSourceDropdown {
                        objectName: "acquisitionField"
                        Layout.row: shop.wide ? 3 : 5; Layout.column: 0
                        Layout.columnSpan: shop.wide ? 2 : 1
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        options: form.controller.acquisitionSourceOptions
                        value: form.controller.acquisitionSource
                        onChanged: (value) => form.controller.setAcquisitionSource(value)
                    }
                    // Ticking the box or tapping the sentence outside its links flips the
                    // acceptance; the links open their pages over the form.
                    Item {
                        objectName: "termsRow"
                        Layout.row: shop.wide ? 4 : 7; Layout.column: 0
                        Layout.columnSpan: shop.wide ? 2 : 1
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: termsFlow.implicitHeight
                        readonly property bool accepted: screen.session ? screen.session.termsAccepted : false
                        MouseArea {
                            objectName: "termsSentence"
                            anchors.fill: parent
                            onClicked: if (screen.session) screen.session.termsAccepted = !screen.session.termsAccepted
                        }
                        Flow {
                            id: termsFlow
                            width: parent.width
                            spacing: 0
                            CheckBox {
                                id: termsBox
                                objectName: "termsBox"
                                checked: parent.parent.accepted
                                onToggled: if (screen.session) screen.session.termsAccepted = checked
                                Accessible.name: qsTr("I agree to the Terms of Service and Privacy Policy")
                                // The box in the theme's colours (the toolkit's own is white
                                // in the dark theme too).
                                indicator: Rectangle {
                                    implicitWidth: 22; implicitHeight: 22
                                    x: termsBox.leftPadding
                                    y: (termsBox.height - height) / 2
                                    radius: 6
                                    color: termsBox.checked ? Theme.colors.brand : Theme.colors.surface
                                    border.width: termsBox.checked ? 0 : 1.5
                                    border.color: Theme.colors.border
                                    KitFocusRing { shown: termsBox.visualFocus; inset: -3; radius: 9 }
                                    PazunoIcon {
                                        visible: termsBox.checked
                                        anchors.centerIn: parent
                                        name: "check"; size: 16
                                        color: Theme.colors.onBrand
                                    }
                                }
                            }
                            KitText {
                                height: termsBox.height
                                verticalAlignment: Text.AlignVCenter
                                text: qsTr("I agree to the ")
                                color: Theme.colors.textSecondary
                            }
                            KitTextButton {
                                objectName: "termsLink"
                                height: termsBox.height
                                horizontalPadding: 0
                                label: qsTr("Terms of Service")
                                color: Theme.scheme.primary
                                contentItem: KitText {
                                    text: parent.label
                                    color: Theme.scheme.primary
                                    font.underline: true
                                    verticalAlignment: Text.AlignVCenter
                                }
                                onTapped: AuthScreens.push("/terms")
                            }
                            KitText {
                                height: termsBox.height
                                verticalAlignment: Text.AlignVCenter
                                text: qsTr(" and ")
                                color: Theme.colors.textSecondary
                            }
                            KitTextButton {
                                objectName: "privacyLink"
                                height: termsBox.height
                                horizontalPadding: 0
                                label: qsTr("Privacy Policy")
                                color: Theme.scheme.primary
                                contentItem: KitText {
                                    text: parent.label
                                    color: Theme.scheme.primary
                                    font.underline: true
                                    verticalAlignment: Text.AlignVCenter
                                }
                                onTapped: AuthScreens.push("/privacy")
                            }
                        }
                    }
                }
            }
        }
    }
}
