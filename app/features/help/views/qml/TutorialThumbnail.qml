import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help

// A tutorial's picture at 16:9 with rounded corners: the thumbnail link's image, covering
// the box (decoded 600 wide), over a tinted fallback with a play icon (a valid video) or
// a checklist (none), which shows while the image loads and when it fails; a play badge
// over a video's picture. Hidden from assistive technology.
Item {
    id: thumbnail
    // A tutorial card: {hasVideo, thumbnail}.
    property var card: ({})
    readonly property bool hasVideo: card.hasVideo === true
    readonly property string link: card.thumbnail || ""

    implicitWidth: 160
    implicitHeight: width * 9 / 16
    Accessible.ignored: true

    Rectangle {
        id: fallback
        anchors.fill: parent
        radius: Theme.ext.radiusSm
        color: Kit.alpha(Theme.colors.brand, 0.10)
        PazunoIcon {
            anchors.centerIn: parent
            name: thumbnail.hasVideo ? "play" : "checklist"
            size: Math.min(parent.height * 0.45, 40)
            color: Theme.colors.brand
        }
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.ext.radiusSm
        color: "transparent"
        clip: true
        visible: picture.status === Image.Ready
        Image {
            id: picture
            objectName: "thumbnailImage"
            anchors.fill: parent
            source: Kit.imageSource(thumbnail.link)
            sourceSize.width: 600
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
        }
    }
    Rectangle {
        objectName: "playBadge"
        visible: thumbnail.hasVideo && thumbnail.link !== ""
        anchors.centerIn: parent
        width: Math.min(44, parent.height * 0.5)
        height: width
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.8)
        PazunoIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 1
            name: "play_arrow"
            size: parent.width * 0.5
            color: "white"
        }
    }
}
