import QtQuick
import QtQuick.Shapes
import Pazuno.Design

// The application's mark: a till receipt with a "P" on the brand-green tile, the same
// drawing as assets/icons/pazuno.svg (the window icon and the receipts). Its on-dark
// colouring (the dark theme's bright green tile) is drawn when `onDark` is true, or when
// it is left unset and the theme is dark. Announced as "Pazuno".
Item {
    id: mark
    property real size: 64
    // true or false to choose the colouring; unset, the theme's brightness chooses.
    property var onDark: undefined
    readonly property bool dark: onDark === undefined || onDark === null ? Theme.dark : !!onDark
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Pazuno"

    Shape {
        width: 256; height: 256
        scale: mark.size / 256
        transformOrigin: Item.TopLeft
        // Drawn at 256 and scaled: multisampled, so its edges stay smooth at 32.
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true
        layer.mipmap: true
        ShapePath {
            strokeColor: "transparent"
            fillColor: mark.dark ? "#4ADE80" : "#1B7A32"
            PathSvg { path: "M64 8 H192 A56 56 0 0 1 248 64 V192 A56 56 0 0 1 192 248 H64 A56 56 0 0 1 8 192 V64 A56 56 0 0 1 64 8 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: "#FFFFFF"
            PathSvg { path: "M72 44 H184 V204 L170 194 L156 204 L142 194 L128 204 L114 194 L100 204 L86 194 L72 204 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: "#0B3D1E"
            fillRule: ShapePath.OddEvenFill
            PathSvg { path: "M102 78 H136 C156 78 168 90 168 108 C168 126 156 138 136 138 H120 V170 H102 Z M120 94 V122 H134 C144 122 150 117 150 108 C150 99 144 94 134 94 Z" }
        }
    }
}
