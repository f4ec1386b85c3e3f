import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The themed switch track of the settings pages (display only: its row toggles it).
Rectangle {
    id: track
    property bool on: false
    property color onColor: Theme.colors.brand
    implicitWidth: 44
    implicitHeight: 26
    radius: 13
    color: on ? onColor : Theme.colors.border
    Rectangle {
        width: 20; height: 20; radius: 10
        y: 3
        x: track.on ? parent.width - width - 3 : 3
        color: track.on ? Theme.colors.onBrand : Theme.colors.surface
        Behavior on x { NumberAnimation { duration: 120 } }
    }
}
