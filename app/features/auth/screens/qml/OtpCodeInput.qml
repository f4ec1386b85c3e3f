import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// Six single-digit cells over one hidden input: digits only, at most six. The cell that
// takes the next digit has a 2-pixel brand border; each digit scales in as it arrives.
FocusScope {
    id: otp
    property string code: ""
    property real cellWidth: 48
    property real cellHeight: 48
    property real spacing: 8
    property bool inputEnabled: true
    property alias input: hidden
    signal edited(string code)
    signal completed(string code)

    implicitWidth: 6 * cellWidth + 5 * spacing
    implicitHeight: cellHeight
    activeFocusOnTab: true

    TextInput {
        id: hidden
        objectName: "otpInput"
        focus: true
        enabled: otp.inputEnabled
        width: 1; height: 1
        opacity: 0
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        text: otp.code
        onTextEdited: {
            otp.edited(text)
            if (text.length === 6) otp.completed(text)
        }
    }
    Row {
        spacing: otp.spacing
        Repeater {
            model: 6
            Rectangle {
                required property int index
                readonly property string digit: index < hidden.text.length ? hidden.text.charAt(index) : ""
                readonly property bool current: hidden.activeFocus
                    && index === Math.min(hidden.text.length, 5)
                width: otp.cellWidth
                height: otp.cellHeight
                radius: Theme.ext.radiusSm
                color: Theme.colors.surface
                opacity: otp.inputEnabled ? 1 : 0.6
                border.width: current ? 2 : 1
                border.color: current ? Theme.colors.brand : Theme.colors.border
                KitText {
                    anchors.centerIn: parent
                    text: parent.digit
                    textStyle: Theme.text.headlineSmall
                    weight: Font.Bold
                    color: Theme.colors.brand
                    scale: text === "" ? 0.6 : 1
                    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.InQuad } }
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: hidden.forceActiveFocus()
    }
}
