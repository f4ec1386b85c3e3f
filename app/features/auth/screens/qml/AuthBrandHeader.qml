import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The narrow layout's brand strip above the form card.
Rectangle {
    id: header
    objectName: "authBrandHeader"
    color: Theme.plateFill
    radius: Theme.ext.cardRadius
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 20 + 18
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 20
        spacing: 14
        KitText {
            Layout.fillWidth: true
            text: "Your Shop. Fully in Control."
            textStyle: Theme.text.titleLarge
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.onPlate
            wrapMode: Text.Wrap
        }
        AuthLogoLockup { size: 36 }
    }
}
