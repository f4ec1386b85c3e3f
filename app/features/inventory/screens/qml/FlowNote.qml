import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A tinted note under a question: a warning in the error colours, otherwise information.
Rectangle {
    id: note
    property string text: ""
    property bool warning: false
    implicitHeight: label.implicitHeight + 24
    radius: 10
    color: warning ? Theme.colors.dangerSoft : Kit.alpha(Theme.scheme.primary, 0.08)
    KitText {
        id: label
        objectName: "noteText"
        anchors.fill: parent
        anchors.margins: 12
        text: note.text
        weight: Font.DemiBold
        wrapMode: Text.Wrap
        color: note.warning ? Theme.colors.danger : Theme.scheme.primary
    }
}
