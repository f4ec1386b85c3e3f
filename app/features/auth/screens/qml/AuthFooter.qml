import QtQuick
import QtQuick.Layouts
import Pazuno.Design

KitText {
    Layout.fillWidth: true
    text: qsTr("Proud Merchant. Powered by Pazuno.")
    textStyle: Theme.text.bodySmall
    color: Theme.colors.textMuted
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
}
