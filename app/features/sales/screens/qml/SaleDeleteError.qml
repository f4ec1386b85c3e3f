import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Why the last deletion failed; the sale stays open and listed.
Rectangle {
    id: box
    property string message: ""
    objectName: "saleDeleteError"
    visible: message !== ""
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    radius: Theme.ext.radiusSm
    color: Theme.colors.dangerSoft
    border.color: Kit.alpha(Theme.colors.danger, 0.4)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        PazunoIcon { name: "error"; size: 20; color: Theme.colors.danger; Layout.alignment: Qt.AlignTop }
        KitText {
            Layout.fillWidth: true
            text: box.message
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.danger
            wrapMode: Text.WordWrap
        }
    }
}
