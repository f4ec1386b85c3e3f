import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// The one dialog that adds people to the team and changes them: a new staff login or
// access for an existing account (no member), the edit of a home member, or the role of
// a shared member. Its form lives in the dialog's controller, which is released when it
// closes (the typed initial password goes with it, saved or not). A save that fails
// leaves everything as entered; the team controller has said why.
Popup {
    id: dialog
    objectName: "addMemberPopup"
    property var member: null
    property AddMemberDialogController form: null
    readonly property string mode: form ? form.mode : "newLogin"
    readonly property var fieldsShown: form ? form.visibleFields : []

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 2) : 0
    width: Math.min(550, (parent ? parent.width : 550) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) * 0.85)
    padding: 24
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }

    onAboutToShow: form = TeamScreens.openDialogController(member || {})
    onOpened: {
        RefreshScopes.modalOpened(dialog.parent)
        if (form && form.shows("names")) firstNameField.input.forceActiveFocus()
        else if (form && form.mode === "membership") roleBox.forceActiveFocus()
        else modeChoice.forceActiveFocus()
    }
    onClosed: {
        RefreshScopes.modalClosed(dialog.parent)
        form = null
        TeamScreens.releaseDialogController()
    }
    Connections {
        target: dialog.form
        function onSaved() { dialog.close() }
    }

    // Every shown field's check (the messages appear under them), then the save. The first
    // field whose message asks for an answer comes into view.
    function submit() {
        if (!form) return
        const fields = []
        if (form.shows("names")) fields.push(firstNameField, lastNameField)
        if (form.shows("email") && !form.isEdit) fields.push(emailField)
        if (form.shows("phone")) fields.push(phoneField)
        if (form.shows("password")) fields.push(passwordField)
        const failed = fields.filter(field => !field.validate())
        if (failed.length > 0) {
            PazunoSheets.reveal(failed[0])
            return
        }
        form.save()
    }
    // The most the fields may take: the dialog's largest height less its padding and the
    // parts around the fields.
    readonly property real fieldsRoom: {
        let around = header.implicitHeight + buttons.implicitHeight + 2 * 16
        for (const part of [modeChoice, sharedNote])
            if (part.visible) around += part.implicitHeight + 16
        return (parent ? parent.height : 800) * 0.85 - topPadding - bottomPadding - around
    }

    background: Rectangle {
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.ext.radiusXl
    }

    contentItem: ColumnLayout {
        objectName: "addMemberDialog"
        spacing: 16
        RowLayout {
            id: header
            Layout.fillWidth: true
            KitText {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                text: dialog.form ? dialog.form.title : ""
                textStyle: Theme.text.titleLarge
                font.family: Theme.headingFamily
                weight: Font.Bold
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
            }
            KitIconButton {
                objectName: "closeButton"
                iconName: "close"
                tooltip: "Close"
                focusPolicy: Qt.StrongFocus
                onTapped: dialog.close()
            }
        }
        TeamModeChoice {
            id: modeChoice
            objectName: "modeChoice"
            Layout.fillWidth: true
            visible: dialog.form !== null && !dialog.form.isEdit
            existing: dialog.form ? dialog.form.existingAccount : false
            onPicked: (existing) => { if (dialog.form) dialog.form.existingAccount = existing }
        }
        KitText {
            id: sharedNote
            objectName: "sharedNote"
            Layout.fillWidth: true
            visible: dialog.mode === "membership"
            text: dialog.form ? dialog.form.sharedNote : ""
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        // The field the keyboard reaches (the role below the others) comes into view.
        KitFocusFollower { flickable: scroller.contentItem }
        Item {
            id: fieldsBox
            Layout.fillWidth: true
            Layout.fillHeight: true
            // All the fields where they fit; otherwise down to where a row ends, with the
            // "more below" cue in a strip of its own under that fold: the next row is
            // hidden whole, and the cue lies over no label.
            Layout.preferredHeight: PazunoSheets.foldHeight(fields, fields.implicitHeight, dialog.fieldsRoom)
            readonly property bool folds: fields.implicitHeight > dialog.fieldsRoom
            ScrollView {
                id: scroller
                objectName: "memberFields"
                width: parent.width
                height: parent.height - (fieldsBox.folds ? PazunoSheets.cueHeight : 0)
                contentWidth: availableWidth
                clip: true
                // The kit's bar in the dialog's right padding, beside the fields, while there
                // is more of them to see.
                ScrollBar.vertical: KitScrollBar {
                    parent: dialog.background
                    x: dialog.width - (dialog.rightPadding + width) / 2
                    y: dialog.topPadding + fieldsBox.y
                    height: scroller.height
                }
                ColumnLayout {
                    id: fields
                    width: scroller.availableWidth
                    spacing: 14
                    KitText {
                        objectName: "accountNote"
                        Layout.fillWidth: true
                        visible: dialog.mode === "existingAccount"
                        text: "Enter the email of their Pazuno account. They keep their own password and can switch to this shop in their app."
                        color: Theme.colors.textSecondary
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        visible: dialog.fieldsShown.indexOf("names") >= 0
                        PazunoTextField {
                            id: firstNameField
                            objectName: "firstNameField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "First name"
                            text: dialog.form ? dialog.form.firstName : ""
                            prefix: Component { PazunoIcon { name: "person"; size: 20; color: Theme.colors.textSecondary } }
                            validator: (value) => dialog.form ? dialog.form.fieldError("firstName", value) : ""
                            onEdited: (value) => { if (dialog.form) dialog.form.firstName = value }
                            onSubmitted: lastNameField.input.forceActiveFocus()
                        }
                        PazunoTextField {
                            id: lastNameField
                            objectName: "lastNameField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "Last name"
                            text: dialog.form ? dialog.form.lastName : ""
                            prefix: Component { PazunoIcon { name: "person"; size: 20; color: Theme.colors.textSecondary } }
                            validator: (value) => dialog.form ? dialog.form.fieldError("lastName", value) : ""
                            onEdited: (value) => { if (dialog.form) dialog.form.lastName = value }
                            onSubmitted: emailField.input.forceActiveFocus()
                        }
                    }
                    PazunoTextField {
                        id: emailField
                        objectName: "emailField"
                        Layout.fillWidth: true
                        visible: dialog.fieldsShown.indexOf("email") >= 0
                        fieldEnabled: dialog.form !== null && !dialog.form.isEdit
                        label: "Email address"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: dialog.form ? dialog.form.email : ""
                        prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => dialog.form && !dialog.form.isEdit ? dialog.form.fieldError("email", value) : ""
                        onEdited: (value) => { if (dialog.form) dialog.form.email = value }
                        onSubmitted: {
                            if (dialog.form && dialog.form.shows("phone")) phoneField.input.forceActiveFocus()
                            else dialog.submit()
                        }
                    }
                    NigerianPhoneInput {
                        id: phoneField
                        objectName: "phoneField"
                        Layout.fillWidth: true
                        visible: dialog.fieldsShown.indexOf("phone") >= 0
                        label: "Phone number"
                        text: dialog.form ? dialog.form.phone : ""
                        validator: (value) => dialog.form ? dialog.form.fieldError("phone", value) : ""
                        onSubmitted: {
                            if (dialog.form && dialog.form.shows("password")) passwordField.input.forceActiveFocus()
                            else roleBox.forceActiveFocus()
                        }
                        Connections {
                            target: phoneField.input
                            function onTextChanged() { if (dialog.form) dialog.form.phone = phoneField.input.text }
                        }
                    }
                    PazunoTextField {
                        id: passwordField
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        visible: dialog.fieldsShown.indexOf("password") >= 0
                        obscure: true
                        label: "Initial password"
                        helpText: "They sign in with it and can change it later."
                        text: dialog.form ? dialog.form.password : ""
                        prefix: Component { PazunoIcon { name: "lock"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => dialog.form ? dialog.form.fieldError("password", value) : ""
                        onEdited: (value) => { if (dialog.form) dialog.form.password = value }
                        onSubmitted: roleBox.forceActiveFocus()
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        KitText {
                            text: "Role"
                            textStyle: Theme.data.input.label
                            color: roleBox.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
                        }
                        TeamDropdown {
                            id: roleBox
                            objectName: "roleDropdown"
                            Layout.fillWidth: true
                            iconName: "badge"
                            accessibleName: "Role"
                            placeholder: "Choose a role"
                            enabled: dialog.form !== null && !dialog.form.roleLocked
                            entries: dialog.form ? dialog.form.roleChoices : []
                            currentIndex: dialog.form ? dialog.form.roleIndex : -1
                            onChosen: (value) => { if (dialog.form) dialog.form.role = value }
                        }
                    }
                    TeamToggle {
                        objectName: "activeSwitch"
                        Layout.fillWidth: true
                        visible: dialog.form !== null && dialog.form.showActiveSwitch
                        title: "Active status"
                        subtitle: dialog.form ? dialog.form.activeSubtitle : ""
                        on: dialog.form ? dialog.form.isActive : true
                        onToggledTo: (on) => { if (dialog.form) dialog.form.isActive = on }
                    }
                    KitText {
                        objectName: "roleDescription"
                        Layout.fillWidth: true
                        text: dialog.form ? dialog.form.roleDescription : ""
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
            KitScrollCue {
                flickable: scroller.contentItem
                y: scroller.height
                width: parent.width
            }
        }
        // Side by side from 360 logical pixels ("Cancel" first); stacked below it, the save
        // button on top.
        GridLayout {
            id: buttons
            Layout.fillWidth: true
            readonly property bool sideBySide: width >= 360
            columns: sideBySide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            PazunoButton {
                objectName: "cancelButton"
                Layout.row: buttons.sideBySide ? 0 : 1
                Layout.column: 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                outlined: true
                buttonHeight: 48
                label: "Cancel"
                onTapped: dialog.close()
            }
            PazunoButton {
                objectName: "saveButton"
                Layout.row: 0
                Layout.column: buttons.sideBySide ? 1 : 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonHeight: 48
                label: dialog.form ? dialog.form.saveLabel : ""
                loading: dialog.form !== null && dialog.form.busy
                hasAction: !loading
                onTapped: dialog.submit()
            }
        }
    }
}
