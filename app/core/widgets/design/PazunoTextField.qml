import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The form field of every form: filled, outlined, validating as the user types. The
// text lives in `text`; `validator` is a function of the text answering an error text
// or nothing. Its message shows from the first change on, and on validate().
// Reached by the keyboard (Tab, Shift+Tab, a shortcut, or takeKeyboard() where a form
// opens on the field) the field selects its whole text, so what is typed replaces it; a
// click places the caret as usual, unless the field selects on every focus.
ColumnLayout {
    id: field
    property alias text: input.text
    property string label: ""
    property string hint: ""
    property string helpText: ""
    property var validator: null
    property bool obscure: false
    property int inputMethodHints: Qt.ImhNone
    property Component prefix: null
    property Component suffix: null
    property bool fieldEnabled: true
    property alias input: input
    property bool touched: false
    readonly property string errorText: touched || validated ? currentError() : ""
    property bool validated: false
    signal edited(string text)
    signal submitted(string text)

    function currentError() {
        if (typeof validator !== "function") return ""
        const message = validator(input.text)
        return message ? String(message) : ""
    }
    // Validates as a form does: the message shows even before a change.
    function validate() {
        validated = true
        return currentError() === ""
    }
    // Gives the field the keyboard as the keys would, its text selected (once the field
    // has the keyboard: inside a dialog still opening, that is when the dialog takes it).
    function takeKeyboard() {
        selectOnFocus = true
        input.forceActiveFocus(Qt.TabFocusReason)
    }
    property bool selectOnFocus: false
    // Every way in selects the whole text, a click included (a figure the user replaces
    // far more often than edits, such as a price).
    property bool selectsOnEveryFocus: false

    spacing: 4

    KitText {
        objectName: "fieldLabel"
        visible: field.label !== ""
        text: field.label
        textStyle: Theme.data.input.label
        // The label takes the outline's colour when focused or in error (never a green
        // label over a red box).
        color: field.errorText !== "" ? Theme.colors.danger
             : input.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        // One height for every field of a form: a prefix or a trailing button (40 high)
        // sits inside the 48, it does not make its field taller.
        implicitHeight: Math.max(48, input.implicitHeight + 16)
        radius: 10
        color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
        border.width: input.activeFocus ? Theme.data.input.focusedBorder.width : Theme.data.input.enabledBorder.width
        border.color: field.errorText !== "" ? Theme.colors.danger
            : input.activeFocus ? Theme.colors.brand
            : field.fieldEnabled ? Theme.colors.border : Theme.data.input.disabledBorder.color
        RowLayout {
            id: inputRow
            anchors.fill: parent
            anchors.leftMargin: 16; anchors.rightMargin: suffixLoader.showing ? 6 : 16
            spacing: 8
            Loader { active: field.prefix !== null; visible: active; sourceComponent: field.prefix }
            TextField {
                id: input
                Layout.fillWidth: true
                enabled: field.fieldEnabled
                // The text starts where the hint does, 16 in from the frame (the toolkit's
                // own field keeps 4 more on the left).
                padding: 0
                leftPadding: 0
                background: null
                echoMode: field.obscure ? TextInput.Password : TextInput.Normal
                font.family: Theme.text.bodyLarge.family
                font.pixelSize: Theme.text.bodyLarge.size
                color: field.fieldEnabled ? Theme.colors.textPrimary : Theme.colors.textMuted
                placeholderText: field.hint
                // The toolkit's own hint hides while a centred field has the focus; this
                // one stays until something is typed.
                placeholderTextColor: "transparent"
                // A centred field's caret stands where its hint begins while nothing is
                // typed, not in the middle of the hint: the empty field is centred as if
                // the hint's width stood on its right.
                rightPadding: input.length === 0 && input.preeditText === "" && hintLabel.visible
                              && input.horizontalAlignment === TextInput.AlignHCenter
                              ? Math.min(hintLabel.contentWidth, input.width) : 0
                inputMethodHints: field.inputMethodHints
                selectByMouse: true
                onActiveFocusChanged: {
                    if (!activeFocus) return
                    if (field.selectOnFocus || field.selectsOnEveryFocus
                            || focusReason === Qt.TabFocusReason
                            || focusReason === Qt.BacktabFocusReason
                            || focusReason === Qt.ShortcutFocusReason)
                        selectAll()
                    field.selectOnFocus = false
                }
                onTextEdited: {
                    field.touched = true
                    field.edited(text)
                }
                onAccepted: field.submitted(text)
                Text {
                    id: hintLabel
                    textFormat: Text.PlainText
                    objectName: "fieldHint"
                    anchors.fill: parent
                    visible: input.length === 0 && input.preeditText === "" && text !== ""
                    text: field.hint
                    font: input.font
                    color: Theme.colors.textMuted
                    horizontalAlignment: input.horizontalAlignment
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    // A centred hint stands a little right of the caret (which stands where
                    // the hint's middle puts its start), so the caret never covers its first
                    // letter.
                    leftPadding: input.horizontalAlignment === TextInput.AlignHCenter ? 10 : 0
                }
            }
            // A hidden trailing button (a clear button of an empty field) takes no room.
            Loader {
                id: suffixLoader
                readonly property bool showing: item !== null && item.visible
                active: field.suffix !== null
                visible: active
                Layout.preferredWidth: showing ? item.implicitWidth : 0
                Layout.maximumWidth: showing ? item.implicitWidth : 0
                sourceComponent: field.suffix
            }
        }
    }
    KitText {
        objectName: "fieldMessage"
        visible: text !== ""
        Layout.fillWidth: true
        text: field.errorText !== "" ? field.errorText : field.helpText
        // No louder than the label above the field: the label's size, a quieter colour
        // for help, the danger colour for a message.
        textStyle: Theme.text.bodySmall
        size: 12
        color: field.errorText !== "" ? Theme.colors.danger : Theme.colors.textMuted
        wrapMode: Text.Wrap
    }
}
