import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A form field of several lines (notes): the look of PazunoTextField, at least `lines`
// lines high, the text wrapping at word breaks. Tab and Shift+Tab move the focus on
// (they type nothing); Enter starts a new line.
ColumnLayout {
    id: field
    property alias text: input.text
    property string label: ""
    property string hint: ""
    property string helpText: ""
    property int lines: 2
    property alias input: input
    signal edited(string text)

    spacing: 4

    KitText {
        visible: field.label !== ""
        text: field.label
        textStyle: Theme.data.input.label
        color: input.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: Math.max(48, Math.max(input.contentHeight, hintMetrics.height * field.lines) + 24)
        radius: 10
        color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
        border.width: input.activeFocus ? Theme.data.input.focusedBorder.width : Theme.data.input.enabledBorder.width
        border.color: input.activeFocus ? Theme.colors.brand : Theme.colors.border
        FontMetrics { id: hintMetrics; font: input.font }
        TextArea {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 16; anchors.rightMargin: 16
            anchors.topMargin: 12; anchors.bottomMargin: 12
            padding: 0
            background: null
            wrapMode: TextEdit.Wrap
            font.family: Theme.text.bodyLarge.family
            font.pixelSize: Theme.text.bodyLarge.size
            color: Theme.colors.textPrimary
            selectByMouse: true
            placeholderText: field.hint
            placeholderTextColor: "transparent"
            Accessible.name: field.label
            Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
            Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
            onTextChanged: if (activeFocus) field.edited(text)
            Text {
                textFormat: Text.PlainText
                anchors.fill: parent
                visible: input.length === 0 && input.preeditText === "" && text !== ""
                text: field.hint
                font: input.font
                color: Theme.colors.textMuted
                elide: Text.ElideRight
            }
        }
    }
    KitText {
        objectName: "fieldMessage"
        visible: text !== ""
        Layout.fillWidth: true
        text: field.helpText
        textStyle: Theme.text.bodySmall
        size: 12
        color: Theme.colors.textMuted
        wrapMode: Text.Wrap
    }
}
