import QtQuick
import Pazuno.Design
import Pazuno.Kit

// Lies over the foot of a scrolling area while more of its content is below: the content
// fades out into the surface under it and a chevron says that more follows. A click on it
// scrolls on by most of a view. The area ends it where a row ends (PazunoSheets.foldHeight
// with this height as the peek), so no control is cut in half above it.
Item {
    id: cue
    objectName: "moreBelowCue"
    property Flickable flickable: null
    // The surface the content fades into.
    property color color: Theme.colors.surface
    readonly property bool more: flickable !== null
        && flickable.contentHeight - flickable.contentY - flickable.height > 1

    implicitHeight: PazunoSheets.cueHeight
    height: implicitHeight
    visible: more

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Kit.alpha(cue.color, 0) }
            GradientStop { position: 0.7; color: cue.color }
        }
    }
    PazunoIcon {
        objectName: "moreBelowChevron"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        name: "expand_more"
        size: 18
        color: Theme.colors.textMuted
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            const view = cue.flickable
            view.contentY = Math.min(view.contentHeight - view.height, view.contentY + view.height * 0.8)
        }
    }
}
