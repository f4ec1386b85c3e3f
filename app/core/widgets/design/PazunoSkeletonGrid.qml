import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A grid of summary tiles waiting for their data; as tall as its tiles.
Item {
    id: grid
    property int columns: 2
    property int tiles: 4
    property real aspectRatio: 1.45
    readonly property real tileWidth: (width - 32 - (columns - 1) * 12) / columns
    readonly property real tileHeight: tileWidth / aspectRatio
    implicitWidth: 360
    implicitHeight: 16 + Math.ceil(tiles / columns) * (tileHeight + 12) - 12
    Grid {
        x: 16; y: 8
        columns: grid.columns
        spacing: 12
        Repeater {
            model: grid.tiles
            Rectangle {
                width: grid.tileWidth
                height: grid.tileHeight
                radius: Theme.ext.cardRadius
                color: Kit.alpha(Theme.colors.textPrimary, 0.06)
                clip: true
                PazunoSkeletonSummaryCard {}
            }
        }
    }
}
