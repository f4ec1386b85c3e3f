import QtQuick
import Pazuno.Design

// A 16-pixel spinner: an arc turning while visible.
Item {
    implicitWidth: 16
    implicitHeight: 16
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.border
    }
    Rectangle {
        width: 4; height: 4; radius: 2
        color: Theme.colors.brand
        x: 6; y: 0
        transformOrigin: Item.Center
    }
    RotationAnimation on rotation {
        running: parent.visible
        from: 0; to: 360; duration: 900; loops: Animation.Infinite
    }
}
