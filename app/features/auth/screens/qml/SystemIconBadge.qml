import QtQuick
import Pazuno.Design

// A 48-pixel icon in a disc of the background colour, 20 of padding.
Rectangle {
    property string iconName
    property color iconColor
    width: 88; height: 88; radius: 44
    PazunoIcon { anchors.centerIn: parent; name: parent.iconName; size: 48; color: parent.iconColor }
}
