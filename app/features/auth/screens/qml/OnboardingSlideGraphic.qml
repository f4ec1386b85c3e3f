import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A page's picture: the mark for the welcome page, else the page's icon in a faint disc.
Item {
    id: graphic
    property string assetPath
    property real size: 120
    readonly property bool isLogo: assetPath === "assets/logo.png" || assetPath === "assets/logo_ondark.png"
    readonly property string iconName: assetPath.indexOf("inventory") >= 0 ? "inventory"
                                     : assetPath.indexOf("invoices") >= 0 ? "invoices"
                                     : assetPath.indexOf("sales") >= 0 ? "sales" : "store"
    implicitWidth: size
    implicitHeight: size

    PazunoMark { visible: graphic.isLogo; anchors.centerIn: parent; size: graphic.size; onDark: true }
    Rectangle {
        visible: !graphic.isLogo
        anchors.centerIn: parent
        width: graphic.size; height: graphic.size; radius: graphic.size / 2
        color: Kit.alpha(Theme.colors.onPlate, 0.06)
        border.width: 1
        border.color: Kit.alpha(Theme.colors.onPlate, 0.14)
        PazunoIcon { anchors.centerIn: parent; name: graphic.iconName; size: 0.42 * graphic.size; color: "#4ADE80" }
    }
}
