import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A referral's status: bold small text in its tone on the tone at 12 %, outlined at 25 %,
// corner radius 6.
Rectangle {
    id: pill
    property string label
    property color tone: Theme.colors.warning
    implicitWidth: caption.implicitWidth + 16
    implicitHeight: caption.implicitHeight + 8
    radius: 6
    color: Kit.alpha(tone, 0.12)
    border.width: 1
    border.color: Kit.alpha(tone, 0.25)
    KitText {
        id: caption
        anchors.centerIn: parent
        text: pill.label
        textStyle: Theme.text.labelSmall
        weight: Font.Bold
        color: pill.tone
    }
}
