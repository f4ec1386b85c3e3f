import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Settings

// "/settings/edit-profile": the user's name and phone (a new number is verified before it
// is sent) and the profile photo. The wide form shows the e-mail read-only and a Cancel
// button; the narrow form has neither. A successful save closes the page.
SettingsPageFrame {
    id: screen
    objectName: "editProfileScreen"
    property var route: ({})
    property bool shown: true
    readonly property EditProfileController form: EditProfileController {}

    function save() {
        form.firstName = firstField.text
        form.lastName = lastField.text
        form.phone = phoneField.text
        if (!firstField.validate() | !lastField.validate() | !phoneField.validate()) {
            form.validate()
            return
        }
        form.submit()
    }

    title: Kit.tr("Edit profile", "Gyara Bayanai")
    subtitle: Kit.tr("Your name, phone number and photo", "Sunanka, lambar waya da hoto")
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu"), route: "/settings/account" },
             { label: Kit.tr("Edit profile", "Gyara Bayanai") }]
    onVisibleChanged: form.shown = visible
    Component.onDestruction: form.shown = false

    Connections {
        target: screen.form
        function onSaved() { AppRouter.pop() }
    }

    GridLayout {
        id: grid
        Layout.fillWidth: true
        columns: screen.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 16
        // Wide, the photo takes a third of the row and the details the rest: both fill it,
        // their preferred widths only the ratio. A width worked out from the grid's own
        // width would change while the grid lays itself out, which the grid does not take
        // up: it kept whatever width it first saw, the photo squeezed to a sliver.

        PazunoCard {
            objectName: "photoCard"
            Layout.fillWidth: true
            Layout.preferredWidth: screen.wide ? 1 : -1
            Layout.alignment: Qt.AlignTop
            implicitHeight: photo.implicitHeight + 2 * padding
            padding: 20
            ColumnLayout {
                id: photo
                width: parent.width
                spacing: 12
                ImagePickerTile {
                    objectName: "profilePhoto"
                    Layout.alignment: Qt.AlignHCenter
                    diameter: screen.wide ? 140 : 108
                    imageUrl: screen.form.avatarUrl
                    busy: screen.form.uploading
                    pickAction: function (path) { screen.form.uploadPhoto(path) }
                }
                KitText {
                    visible: screen.wide
                    Layout.alignment: Qt.AlignHCenter
                    text: Kit.tr("Profile photo", "Hoton Bayanai")
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                }
                KitText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: screen.wide
                          ? Kit.tr("Click the photo to choose a PNG or JPG, up to 1 MB.",
                                   "Danna hoton don zaɓar fayil. Ana karɓar PNG, JPG (iyaka 1 MB)")
                          : Kit.tr("Tap the photo to change it", "Taɓa don canza hoto")
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textMuted
                }
            }
        }

        PazunoCard {
            objectName: "detailsCard"
            Layout.fillWidth: true
            Layout.preferredWidth: screen.wide ? 2 : -1
            Layout.alignment: Qt.AlignTop
            implicitHeight: details.implicitHeight + 2 * padding
            padding: 20
            ColumnLayout {
                id: details
                width: parent.width
                spacing: 16
                KitText {
                    text: Kit.tr("Your details", "Bayananka")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                }
                KitText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.wide
                          ? Kit.tr("Your name and phone number appear on receipts and invoices.",
                                   "Sunanka da lambar wayarka suna bayyana a kan rasit da takardun kuɗi.")
                          : Kit.tr("Keep your name and phone number up to date.",
                                   "Ka riƙa sabunta sunanka da lambar wayarka.")
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: screen.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16
                    PazunoTextField {
                        id: firstField
                        objectName: "firstNameField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1  // the two names share the row equally
                        label: Kit.tr("First name", "Sunan Farko")
                        text: screen.form.firstName
                        prefix: Component { PazunoIcon { name: "person"; size: 20; color: Theme.colors.textMuted } }
                        validator: function (value) { return screen.form.nameError(value, true) }
                        onEdited: (value) => screen.form.firstName = value
                        onSubmitted: lastField.input.forceActiveFocus()
                        Component.onCompleted: input.forceActiveFocus()
                    }
                    PazunoTextField {
                        id: lastField
                        objectName: "lastNameField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1  // the two names share the row equally
                        label: Kit.tr("Last name", "Sunan Iyali")
                        text: screen.form.lastName
                        prefix: Component { PazunoIcon { name: "person"; size: 20; color: Theme.colors.textMuted } }
                        validator: function (value) { return screen.form.nameError(value, false) }
                        onEdited: (value) => screen.form.lastName = value
                        onSubmitted: phoneField.input.forceActiveFocus()
                    }
                }
                NigerianPhoneInput {
                    id: phoneField
                    objectName: "phoneField"
                    Layout.fillWidth: true
                    text: screen.form.phone
                    validator: function (value) { return screen.form.phoneMessage(value) }
                    onSubmitted: screen.save()
                }
                PazunoTextField {
                    objectName: "emailField"
                    visible: screen.wide
                    Layout.fillWidth: true
                    label: Kit.tr("Email (cannot be changed)", "Imel na Asusu (Ba a gyarawa)")
                    text: screen.form.email
                    fieldEnabled: false
                    prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textMuted } }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Item { visible: screen.wide; Layout.fillWidth: true }
                    PazunoButton {
                        objectName: "cancelProfile"
                        visible: screen.wide
                        Layout.fillWidth: false
                        Layout.preferredWidth: 120
                        outlined: true
                        label: Kit.tr("Cancel", "Soke")
                        onTapped: AppRouter.pop()
                    }
                    PazunoButton {
                        objectName: "saveProfile"
                        Layout.fillWidth: !screen.wide
                        Layout.preferredWidth: screen.wide ? 180 : -1
                        label: Kit.tr("Save changes", "Ajiye Canje-canje")
                        loading: screen.form.saving
                        onTapped: screen.save()
                    }
                }
            }
        }
    }
}
