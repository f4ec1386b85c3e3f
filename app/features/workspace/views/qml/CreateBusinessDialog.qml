import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth
import Pazuno.Workspace

// "Create another business": the new business's details; creating it switches the
// session into it. Its values last while it is open, across a failed attempt and a
// phone check; closing it discards them.
Popup {
    id: dialog
    objectName: "createBusinessDialog"
    property WorkspaceController controller
    property CreateBusinessForm form: null

    modal: true
    closePolicy: Popup.CloseOnEscape
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 2) : 0
    width: Math.min(550, (parent ? parent.width : 550) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) * 0.85)
    padding: 24
    focus: true
    onAboutToShow: form = formComponent.createObject(dialog)
    onOpened: nameField.input.forceActiveFocus()
    onClosed: {
        KeyHandOff.coverLeft(dialog.parent)
        if (form) form.destroy()
        form = null
    }

    function submit() {
        const checked = [nameField, phoneField].filter(field => !field.validate())
        // The first field whose message asks for an answer comes into view.
        if (checked.length > 0) PazunoSheets.reveal(checked[0])
        if (checked.length > 0 || !form) return
        form.submit()
    }
    // The most the fields may take: the dialog's largest height less its padding and the
    // parts around the fields.
    readonly property real fieldsRoom: (parent ? parent.height : 800) * 0.85 - topPadding - bottomPadding
        - heading.implicitHeight - buttonRow.implicitHeight - 2 * Theme.ext.spaceMd
        - (createError.visible ? createError.implicitHeight + Theme.ext.spaceMd : 0)

    Component {
        id: formComponent
        CreateBusinessForm { onCreated: dialog.close() }
    }

    background: Rectangle {
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.ext.radiusXl
    }

    // Spaced on the kit's scale, tight enough that the whole form fits a 1280×800 window
    // without scrolling: the title sits close over its sentence, the fields a small step
    // apart.
    contentItem: ColumnLayout {
        spacing: Theme.ext.spaceMd
        ColumnLayout {
            id: heading
            Layout.fillWidth: true
            spacing: Theme.ext.spaceXs
            RowLayout {
                Layout.fillWidth: true
                KitText {
                    Layout.fillWidth: true
                    text: qsTr("Create another business")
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
                    onTapped: dialog.close()
                }
            }
            KitText {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.colors.textSecondary
                text: qsTr("The new business has its own inventory, sales and team. We switch you into it.")
            }
        }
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
                objectName: "createBusinessFields"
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
                    spacing: Theme.ext.spaceSm
                    PazunoTextField {
                        id: nameField
                        objectName: "businessNameField"
                        Layout.fillWidth: true
                        label: qsTr("Business name")
                        text: dialog.form ? dialog.form.businessName : ""
                        prefix: Component { PazunoIcon { name: "store"; size: 20; color: Theme.colors.textSecondary } }
                        validator: (value) => dialog.form ? dialog.form.nameError(value) : ""
                        onEdited: (value) => { if (dialog.form) dialog.form.businessName = value }
                        onSubmitted: typeField.input.forceActiveFocus()
                    }
                    PazunoTextField {
                        id: typeField
                        objectName: "businessTypeField"
                        Layout.fillWidth: true
                        label: qsTr("Business type (optional)")
                        hint: qsTr("e.g. Provisions, Pharmacy, Boutique")
                        text: dialog.form ? dialog.form.businessType : ""
                        prefix: Component { PazunoIcon { name: "category"; size: 20; color: Theme.colors.textSecondary } }
                        onEdited: (value) => { if (dialog.form) dialog.form.businessType = value }
                        onSubmitted: phoneField.input.forceActiveFocus()
                    }
                    NigerianPhoneInput {
                        id: phoneField
                        objectName: "phoneField"
                        Layout.fillWidth: true
                        label: qsTr("Business phone (optional)")
                        text: dialog.form ? dialog.form.phone : ""
                        validator: (value) => dialog.form ? dialog.form.phoneError(value) : ""
                        onSubmitted: addressField.input.forceActiveFocus()
                        Connections {
                            target: phoneField.input
                            function onTextChanged() { if (dialog.form) dialog.form.phone = phoneField.input.text }
                        }
                    }
                    PazunoTextField {
                        id: addressField
                        objectName: "addressField"
                        Layout.fillWidth: true
                        label: qsTr("Address (optional)")
                        text: dialog.form ? dialog.form.address : ""
                        prefix: Component { PazunoIcon { name: "location"; size: 20; color: Theme.colors.textSecondary } }
                        onEdited: (value) => { if (dialog.form) dialog.form.address = value }
                        onSubmitted: cityField.input.forceActiveFocus()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        PazunoTextField {
                            id: cityField
                            objectName: "cityField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: qsTr("City")
                            text: dialog.form ? dialog.form.city : ""
                            prefix: Component { PazunoIcon { name: "city"; size: 20; color: Theme.colors.textSecondary } }
                            onEdited: (value) => { if (dialog.form) dialog.form.city = value }
                            onSubmitted: stateField.input.forceActiveFocus()
                        }
                        PazunoTextField {
                            id: stateField
                            objectName: "stateField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: qsTr("State")
                            text: dialog.form ? dialog.form.state : ""
                            prefix: Component { PazunoIcon { name: "map"; size: 20; color: Theme.colors.textSecondary } }
                            onEdited: (value) => { if (dialog.form) dialog.form.state = value }
                            onSubmitted: referralField.input.forceActiveFocus()
                        }
                    }
                    PazunoTextField {
                        id: referralField
                        objectName: "referralField"
                        Layout.fillWidth: true
                        label: qsTr("Referral code (optional)")
                        hint: qsTr("Merchant or marketer code")
                        text: dialog.form ? dialog.form.referralCode : ""
                        prefix: Component { PazunoIcon { name: "gift"; size: 20; color: Theme.colors.textSecondary } }
                        onEdited: (value) => { if (dialog.form) dialog.form.referralCode = value }
                        onSubmitted: dialog.submit()
                    }
                }
            }
            KitScrollCue {
                flickable: scroller.contentItem
                y: scroller.height
                width: parent.width
            }
        }
        VerificationErrorBox {
            id: createError
            objectName: "createError"
            visible: dialog.form !== null && dialog.form.error !== ""
            Layout.fillWidth: true
            message: dialog.form ? dialog.form.error : ""
        }
        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            spacing: 12
            PazunoButton {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                outlined: true
                buttonHeight: 48
                label: qsTr("Cancel")
                onTapped: dialog.close()
            }
            PazunoButton {
                objectName: "createButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonHeight: 48
                label: qsTr("Create and switch")
                loading: (dialog.form !== null && dialog.form.busy)
                         || (dialog.controller ? dialog.controller.isBusy : false)
                hasAction: !loading
                onTapped: dialog.submit()
            }
        }
    }
}
