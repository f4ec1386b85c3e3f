import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The large answer field of a question: text, a whole number (digits only, at most
// `maxDigits`) or money (digits with at most one decimal point, 12 characters, "₦ "
// in front). It takes the focus when its page opens; Enter runs `submitted` when the
// page allows going on.
TextField {
    id: field
    objectName: "bigField"
    property bool whole: false
    property bool money: false
    property int maxDigits: 6
    property bool canSubmit: true
    signal submitted()
    font.pixelSize: 28
    font.weight: Font.Bold
    font.family: money || whole ? Theme.moneyFamily : Theme.text.bodyLarge.family
    color: Theme.colors.textPrimary
    placeholderTextColor: Theme.colors.textMuted
    leftPadding: money ? 16 + prefixText.implicitWidth : 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    maximumLength: money ? 12 : (whole ? maxDigits : 32767)
    validator: money ? moneyPattern : (whole ? wholePattern : null)
    inputMethodHints: money ? Qt.ImhFormattedNumbersOnly : (whole ? Qt.ImhDigitsOnly : Qt.ImhNone)
    selectByMouse: true
    background: Rectangle {
        radius: 14
        color: Theme.colors.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.colors.brand : Theme.colors.border
    }
    KitText {
        id: prefixText
        visible: field.money
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "₦ "
        size: 28
        weight: Font.Bold
        color: Theme.colors.textSecondary
    }
    RegularExpressionValidator { id: moneyPattern; regularExpression: /^\d*\.?\d*$/ }
    RegularExpressionValidator { id: wholePattern; regularExpression: /^\d*$/ }
    onAccepted: if (canSubmit) submitted()
    Component.onCompleted: forceActiveFocus()
}
