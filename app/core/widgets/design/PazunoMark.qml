import QtQuick
import QtQuick.Shapes
import Pazuno.Design

// The application's mark: a receipt with a "P" on the brand tile.
Item {
    id: mark
    property real size: 64
    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: mark.size * 0.22
        color: Theme.colors.brand
    }
    Shape {
        width: 256; height: 256
        scale: mark.size / 256
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: "transparent"
            fillColor: Theme.colors.onBrand
            PathSvg { path: "M72 44 H184 V204 L170 194 L156 204 L142 194 L128 204 L114 194 L100 204 L86 194 L72 204 Z" }
        }
        ShapePath {
            strokeColor: Theme.colors.brand
            strokeWidth: 18
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M108 160 V80 H136 A22 22 0 0 1 136 124 H108" }
        }
    }
}
