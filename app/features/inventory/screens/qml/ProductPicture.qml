import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A product's picture at a square size, or the placeholder icon on the surface tint when
// it has none or it cannot load.
Item {
    id: picture
    property string source: ""
    property real size: 52
    property string placeholderIcon: "shopping_bag"
    implicitWidth: size
    implicitHeight: size

    Component {
        id: placeholderShape
        Rectangle {
            width: picture.size
            height: picture.size
            radius: 10
            color: Theme.colors.surfaceMuted
            PazunoIcon {
                anchors.centerIn: parent
                name: picture.placeholderIcon
                size: picture.size * 0.45
                color: Theme.colors.textMuted
            }
        }
    }
    Loader {
        sourceComponent: picture.source !== "" ? thumb : placeholderShape
    }
    Component {
        id: thumb
        // Named apart from the thumbnail's own property, which a bare `placeholder` here
        // would name (a binding of the property to itself).
        PazunoThumbnail { source: picture.source; size: picture.size; placeholder: placeholderShape }
    }
}
