import QtQuick
import Pazuno.Design

// The keyboard focus ring drawn around a focusable card or row.
Rectangle {
    property bool shown: false
    anchors.fill: parent
    anchors.margins: -3
    radius: Theme.ext.cardRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.brand
    visible: shown
}
