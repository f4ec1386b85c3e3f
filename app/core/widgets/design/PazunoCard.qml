import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The tappable card that frames list rows, panels and summaries. With neither a tap
// nor a long-press action it is inert; it is announced as a button only with a tap.
Item {
    id: card
    default property alias content: inner.data
    property bool tappable: false
    property bool longPressable: false
    property color backgroundColor: Theme.colors.surface
    property color borderColor: Theme.colors.border
    property real padding: 16
    property string semanticsLabel: ""
    property bool clip_: false
    signal tapped()
    signal longPressed()

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    Accessible.role: tappable ? Accessible.Button : Accessible.Pane
    Accessible.name: semanticsLabel

    // A soft shadow 2 below.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: Theme.ext.cardRadius
        color: Kit.alpha(Theme.scheme.shadow, 0.03)
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: Theme.ext.cardRadius
        color: card.backgroundColor
        border.width: card.clip_ ? 0 : 1
        border.color: card.borderColor
    }
    Item {
        id: clipper
        anchors.fill: parent
        clip: card.clip_
        Rectangle {
            id: ink
            anchors.fill: parent
            radius: Theme.ext.cardRadius
            color: Theme.colors.textPrimary
            opacity: area.pressed ? 0.06 : (area.containsMouse ? 0.03 : 0)
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Item {
            id: inner
            objectName: "cardContent"
            anchors.fill: parent
            anchors.margins: card.padding
        }
    }
    // Drawn over the content when clipping, so clipped content cannot cover it.
    Rectangle {
        anchors.fill: parent
        visible: card.clip_
        radius: Theme.ext.cardRadius
        color: "transparent"
        border.width: 1
        border.color: card.borderColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: card.tappable || card.longPressable
        hoverEnabled: enabled
        cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (card.tappable) card.tapped()
        onPressAndHold: if (card.longPressable) card.longPressed()
    }
}
