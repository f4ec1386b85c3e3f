import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The six fields of the profile, editable only for an administrator while the profile has
// not failed to load, and checked as the user types (the name needs 2 characters). Read-only viewers see the heading "Business
// information" first.
PazunoCard {
    id: card
    objectName: "businessFormCard"
    required property var form
    padding: 20
    implicitHeight: column.implicitHeight + 2 * padding

    // Shows every field's message as a save would (the name's is the only rule).
    function validate() { return nameField.validate() }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 16
        KitText {
            visible: !card.form.isAdmin
            text: "Business information"
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        PazunoTextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            label: "Business name"
            text: card.form.name
            fieldEnabled: card.form.canSave
            prefix: Component { PazunoIcon { name: "store"; size: 20; color: Theme.colors.textMuted } }
            validator: function (value) {
                return value.trim().length < 2 ? "Enter at least 2 characters." : ""
            }
            onEdited: (value) => card.form.name = value
        }
        PazunoTextField {
            objectName: "phoneField"
            Layout.fillWidth: true
            label: "Business phone"
            text: card.form.phone
            fieldEnabled: card.form.canSave
            inputMethodHints: Qt.ImhDialableCharactersOnly
            prefix: Component { PazunoIcon { name: "phone"; size: 20; color: Theme.colors.textMuted } }
            onEdited: (value) => card.form.phone = value
        }
        PazunoTextField {
            objectName: "emailField"
            Layout.fillWidth: true
            label: "Business email"
            text: card.form.email
            fieldEnabled: card.form.canSave
            inputMethodHints: Qt.ImhEmailCharactersOnly
            prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textMuted } }
            onEdited: (value) => card.form.email = value
        }
        PazunoTextField {
            objectName: "addressField"
            Layout.fillWidth: true
            label: "Business address"
            text: card.form.address
            fieldEnabled: card.form.canSave
            prefix: Component { PazunoIcon { name: "location"; size: 20; color: Theme.colors.textMuted } }
            onEdited: (value) => card.form.address = value
        }
        PazunoTextField {
            objectName: "typeField"
            Layout.fillWidth: true
            label: "Business type (e.g. retail, wholesale)"
            text: card.form.type
            fieldEnabled: card.form.canSave
            prefix: Component { PazunoIcon { name: "category"; size: 20; color: Theme.colors.textMuted } }
            onEdited: (value) => card.form.type = value
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            KitText {
                text: "Business description"
                textStyle: Theme.data.input.label
                color: description.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.max(96, description.implicitHeight + 24)
                radius: 10
                color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
                border.width: description.activeFocus ? Theme.data.input.focusedBorder.width : Theme.data.input.enabledBorder.width
                border.color: description.activeFocus ? Theme.colors.brand
                    : card.form.canSave ? Theme.colors.border : Theme.data.input.disabledBorder.color
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16; anchors.rightMargin: 16
                    anchors.topMargin: 12; anchors.bottomMargin: 12
                    spacing: 8
                    PazunoIcon { Layout.alignment: Qt.AlignTop; name: "notes"; size: 20; color: Theme.colors.textMuted }
                    TextArea {
                        id: description
                        objectName: "descriptionField"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        enabled: card.form.canSave
                        padding: 0
                        background: null
                        wrapMode: TextEdit.Wrap
                        text: card.form.description
                        font.family: Theme.text.bodyLarge.family
                        font.pixelSize: Theme.text.bodyLarge.size
                        color: card.form.canSave ? Theme.colors.textPrimary : Theme.colors.textMuted
                        selectByMouse: true
                        // Tab moves on instead of typing a tab.
                        Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
                        Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
                        onTextChanged: if (activeFocus) card.form.description = text
                    }
                }
            }
        }
    }
}
