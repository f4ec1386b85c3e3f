import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The square of a settings row's icon: brand on the light brand tint, or the danger
// colour on its own tint.
Rectangle {
    id: tile
    property string icon: "info"
    property bool danger: false
    property real size: 40

    width: size
    height: size
    radius: 12
    color: danger ? Theme.colors.dangerSoft : Theme.colors.surfaceMuted
    PazunoIcon {
        anchors.centerIn: parent
        name: tile.icon
        size: Math.round(tile.size * 0.5)
        color: tile.danger ? Theme.colors.danger : Theme.colors.brand
    }
}
