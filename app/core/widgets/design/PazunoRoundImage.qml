import QtQuick
import QtQuick.Shapes
import Pazuno.Design

// A network picture cut to a circle, decoded at its drawn size in device pixels for a
// cover fit. The corners are painted over in `backgroundColor` (what the circle stands
// on), so it needs no shader effect. Empty `source` shows nothing but the disc.
Item {
    id: round
    property url source
    property color discColor: "transparent"
    property color backgroundColor: Theme.colors.surface
    readonly property bool ready: picture.status === Image.Ready

    implicitWidth: 48
    implicitHeight: 48

    Rectangle { anchors.fill: parent; radius: width / 2; color: round.discColor }
    Image {
        id: picture
        anchors.fill: parent
        visible: round.source.toString() !== ""
        source: round.source
        sourceSize.width: Math.round(round.width * Screen.devicePixelRatio)
        sourceSize.height: Math.round(round.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Shape {
        anchors.fill: parent
        visible: picture.visible
        antialiasing: true
        ShapePath {
            fillColor: round.backgroundColor
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 0 0 H " + round.width + " V " + round.height + " H 0 Z "
                      + "M " + round.width / 2 + " 0 A " + round.width / 2 + " " + round.height / 2
                      + " 0 1 0 " + (round.width / 2 + 0.01) + " 0 Z"
            }
        }
    }
}
