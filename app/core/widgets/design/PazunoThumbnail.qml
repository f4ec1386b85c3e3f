import QtQuick
import Pazuno.Design

// A product picture from the server, `size` logical pixels square, covering the
// square; decoded at the drawn size in device pixels, never at full resolution. The
// placeholder shows while it loads and in its place when loading fails.
Item {
    id: thumb
    property string source: ""
    property real size: 56
    property Component placeholder: defaultPlaceholder
    // The decode size: the logical size times the device pixel ratio, rounded up.
    readonly property int decodeSize: Math.ceil(size * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))

    implicitWidth: size
    implicitHeight: size
    clip: true

    Image {
        id: picture
        anchors.fill: parent
        source: thumb.source
        sourceSize.width: thumb.decodeSize
        sourceSize.height: thumb.decodeSize
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: status === Image.Ready
    }
    Loader {
        anchors.fill: parent
        active: picture.status !== Image.Ready
        sourceComponent: thumb.placeholder
    }
    Component {
        id: defaultPlaceholder
        Rectangle {
            color: Theme.colors.surfaceMuted
            radius: Theme.ext.radiusSm
            PazunoIcon { anchors.centerIn: parent; name: "image"; size: thumb.size * 0.4; color: Theme.colors.textMuted }
        }
    }
}
