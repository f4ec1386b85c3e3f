import QtQuick
import Pazuno.Design

// Fills the page with the scaffold background and keeps its content clear of the
// system's screen edges on the left, right and bottom (never the top).
Rectangle {
    default property alias content: inner.data
    property real leftInset: 0
    property real rightInset: 0
    property real bottomInset: 0
    color: Theme.colors.background
    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: parent.leftInset
        anchors.rightMargin: parent.rightInset
        anchors.bottomMargin: parent.bottomInset
    }
}
