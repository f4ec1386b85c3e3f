import QtQuick
import QtQuick.Templates as T
import Pazuno.Design
import Pazuno.Kit

// The kit's scroll bar, in the theme's colours: a rounded thumb of the muted text colour
// on no track, wider and stronger under the pointer or while dragged. With the policy
// AlwaysOn (the default: a page whose content runs past it says so) the thumb stays while
// there is anything to scroll; with AsNeeded it shows while the view moves and fades out
// after it. Nothing shows when everything fits: a view whose content comes to fit it (its
// layout settling to its full height, or fewer rows) drops the thumb at once rather than
// fading it, since a thumb then would be the whole track.
T.ScrollBar {
    id: control
    objectName: "kitScrollBar"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    hoverEnabled: true
    policy: T.ScrollBar.AlwaysOn
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height
    // Whether the thumb is showing now.
    readonly property bool thumbShown: size < 1.0
        && (policy === T.ScrollBar.AlwaysOn || active || hovered)

    contentItem: Rectangle {
        objectName: "kitScrollThumb"
        readonly property bool strong: control.hovered || control.pressed
        implicitWidth: control.interactive ? (strong ? 8 : 6) : 2
        implicitHeight: control.interactive ? (strong ? 8 : 6) : 2
        radius: Math.min(width, height) / 2
        color: Kit.alpha(control.pressed ? Theme.colors.textSecondary : Theme.colors.textMuted,
                         strong ? 0.75 : 0.50)
        opacity: 0
        // "fits" comes first: once nothing scrolls the thumb goes at once, ending a fade
        // under way, whatever else changed with it.
        states: [
            State {
                name: "fits"
                when: control.size >= 1.0
                PropertyChanges { control.contentItem.opacity: 0 }
            },
            State {
                name: "shown"
                when: control.thumbShown
                PropertyChanges { control.contentItem.opacity: 1 }
            }
        ]
        // It lingers a moment after the view stops, then fades.
        transitions: Transition {
            from: "shown"
            to: ""
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; property: "opacity"; duration: 200; to: 0 }
            }
        }
    }
}
