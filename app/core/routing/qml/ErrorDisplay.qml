import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Navigation
import Pazuno.Kit

// Shown in place of a part of the screen that failed to build: a red error icon and a
// short sentence, on a transparent surface. The failure's details are not shown.
Item {
    id: display
    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight)
        clip: true
        Column {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PazunoIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error"
                size: 40
                color: Theme.colors.danger
            }
            KitText {
                objectName: "unexpectedErrorMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Kit.tr("An unexpected error occurred", "An samu matsalar da ba a zata ba")
                size: 14
                color: Theme.colors.textPrimary
            }
        }
    }
}
