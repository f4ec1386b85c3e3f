import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The error panel of the one-time-code dialog; announced when its message changes.
Rectangle {
    id: box
    property string message
    objectName: "verificationError"
    color: Theme.colors.dangerSoft
    radius: Theme.ext.radiusMd
    implicitHeight: row.implicitHeight + 20
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8
        PazunoIcon { name: "error"; size: 18; color: Theme.colors.danger; Layout.alignment: Qt.AlignTop }
        KitText {
            Layout.fillWidth: true
            text: box.message
            lineHeight: 1.35
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
        }
    }
}
