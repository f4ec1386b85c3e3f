import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The full-screen loading overlay: the breathing logo at 125 in the middle, over a
// cover that takes every tap and key while it shows.
Rectangle {
    id: overlay
    property bool reduceMotion: false
    anchors.fill: parent
    color: Kit.alpha(Theme.colors.background, 0.85)
    focus: visible
    Keys.onPressed: (event) => event.accepted = true
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
    AnimatedLogo {
        anchors.centerIn: parent
        size: 125
        reduceMotion: overlay.reduceMotion
    }
}
