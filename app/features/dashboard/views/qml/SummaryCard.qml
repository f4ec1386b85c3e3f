import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Today's plate, then the tiles of the signed-in user's role in a grid of 4 columns from
// 1200 logical pixels of its own width, 3 from 720, else 2; every tile the grid's one
// height. Each tile opens its screen.
ColumnLayout {
    id: card
    objectName: "summaryCard"
    required property var view
    readonly property int columns: width >= 1200 ? 4 : width >= 720 ? 3 : 2
    spacing: 16

    TodaySalesPlate {
        Layout.fillWidth: true
        view: card.view
        onOpened: card.view.open("/sales", false)
    }

    BrandStatTileMetrics { id: metrics }

    Grid {
        id: grid
        objectName: "tileGrid"
        Layout.fillWidth: true
        columns: card.columns
        columnSpacing: 12
        rowSpacing: 12
        readonly property real tileWidth: (width - (columns - 1) * columnSpacing) / columns
        Repeater {
            model: card.view.tiles
            BrandStatTile {
                required property var modelData
                objectName: modelData.id
                width: grid.tileWidth
                height: metrics.tileHeight
                label: modelData.label
                iconName: modelData.icon
                tone: modelData.tone
                isAmount: modelData.isAmount
                amount: modelData.amount
                countText: modelData.countText
                actionable: true
                onTapped: card.view.open(modelData.route, modelData.push)
            }
        }
    }
}
