import QtQuick
import QtQuick.Shapes
import Pazuno.Design

// The circular progress indicator of the kit: a turning arc of `strokeWidth`.
Item {
    id: arc
    property color color: Theme.colors.brand
    property real strokeWidth: 2
    implicitWidth: 20
    implicitHeight: 20

    Shape {
        anchors.fill: parent
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1000
            loops: Animation.Infinite
            running: arc.visible
        }
        ShapePath {
            strokeColor: arc.color
            strokeWidth: arc.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: arc.width / 2; centerY: arc.height / 2
                radiusX: arc.width / 2 - arc.strokeWidth; radiusY: arc.height / 2 - arc.strokeWidth
                startAngle: 0; sweepAngle: 270
            }
        }
    }
}
