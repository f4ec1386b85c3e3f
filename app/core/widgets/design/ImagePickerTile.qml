import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The circular tile of the logo and profile pictures: the current picture, a camera
// badge, and on a tap the desktop's image dialog; the chosen file is checked (type and
// size) before `pickAction(path)` uploads it. Problems are told in a snack bar.
Item {
    id: tile
    property var pickAction: null
    property string imageUrl: ""
    property real maxBytes: 1048576
    property bool busy: false
    property real diameter: 108
    property string placeholderIcon: "image"
    readonly property alias controller: picker
    readonly property alias lastMessage: snack.text

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Button

    ImagePickerController {
        id: picker
        maxBytes: tile.maxBytes
        pickAction: tile.pickAction
        onMessage: (text) => snack.show(text)
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.surfaceMuted
        clip: true
        Image {
            id: picture
            anchors.fill: parent
            visible: tile.imageUrl !== ""
            source: tile.imageUrl
            // Decoded with its shorter side at the drawn size in device pixels.
            sourceSize.width: Math.round(tile.diameter * Screen.devicePixelRatio)
            sourceSize.height: Math.round(tile.diameter * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        PazunoIcon {
            objectName: "placeholder"
            visible: tile.imageUrl === ""
            anchors.centerIn: parent
            name: tile.placeholderIcon
            size: tile.diameter * 0.38
            color: Theme.colors.textMuted
        }
    }
    ProgressArc {
        visible: tile.busy
        anchors.centerIn: parent
        width: tile.diameter * 0.4; height: width
        strokeWidth: 2.5
        color: Theme.colors.brand
    }
    Rectangle {
        visible: !tile.busy
        width: 28; height: 28; radius: 14
        x: tile.diameter - width - 2
        y: tile.diameter - height - 2
        color: Theme.colors.brand
        PazunoIcon { anchors.centerIn: parent; name: "camera"; size: 14; strokeWidth: 2; color: Theme.colors.onBrand }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !tile.busy
        cursorShape: Qt.PointingHandCursor
        onClicked: picker.pick()
    }
    KitSnackBar { id: snack }
}
