import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A grey placeholder shape with a shimmer passing over it every 1,200 ms for as long
// as it is shown.
Rectangle {
    id: box
    // Absent (-1): the full width the box is given (set width, anchors or Layout.fillWidth).
    property real boxWidth: -1
    property real boxHeight: 14
    property real cornerRadius: 6

    implicitWidth: boxWidth >= 0 ? boxWidth : 120
    implicitHeight: boxHeight
    radius: cornerRadius
    color: Kit.alpha(Theme.colors.textPrimary, 0.08)
    clip: true

    Rectangle {
        id: band
        width: Math.max(24, box.width * 0.4)
        height: box.height
        radius: box.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Kit.alpha(Theme.colors.textPrimary, 0) }
            GradientStop { position: 0.5; color: Kit.alpha(Theme.colors.textPrimary, 0.18) }
            GradientStop { position: 1.0; color: Kit.alpha(Theme.colors.textPrimary, 0) }
        }
        NumberAnimation on x {
            from: -band.width
            to: box.width
            duration: 1200
            loops: Animation.Infinite
            running: box.visible
        }
    }
}
