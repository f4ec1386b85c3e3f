import QtQuick
import Pazuno.Design
import Pazuno.Notification

// A notification kind's icon square: `side` long, corners of 10, filled with the tone's
// soft colour and the icon centred at half the side in the tone's strong colour.
Rectangle {
    id: tile
    property string tone: "info"
    property string icon: "bell"
    property real side: 40

    implicitWidth: side
    implicitHeight: side
    radius: Theme.ext.radiusSm
    color: tone === "success" ? Theme.colors.successSoft
         : tone === "warning" ? Theme.colors.warningSoft
         : tone === "danger" ? Theme.colors.dangerSoft
         : tone === "info" ? Theme.colors.infoSoft : Theme.colors.border
    Accessible.ignored: true

    PazunoIcon {
        anchors.centerIn: parent
        size: tile.side / 2
        name: tile.icon
        color: tile.tone === "success" ? Theme.colors.success
             : tile.tone === "warning" ? Theme.colors.warning
             : tile.tone === "danger" ? Theme.colors.danger
             : tile.tone === "info" ? Theme.colors.info : Theme.colors.textSecondary
    }
}
