import QtQuick
import Pazuno.Design

// The height every BrandStatTile of a grid is given, at the current text sizes: one line
// of the label style, the tallest of the three value styles (plain, money, count), and
// 88 (inner margins 32, icon square 36, gaps 12 and 4, 4 spare). Tiles with amounts and
// tiles with counts therefore line up in one grid.
QtObject {
    readonly property real tileHeight: label.height + Math.max(plain.height, money.height, count.height) + 88

    readonly property FontMetrics label: FontMetrics {
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.text.labelMedium.size
        font.weight: Font.DemiBold
    }
    readonly property FontMetrics plain: FontMetrics {
        font.family: Theme.text.titleMedium.family
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    readonly property FontMetrics money: FontMetrics {
        font.family: Theme.moneyFamily
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    readonly property FontMetrics count: FontMetrics {
        font.family: Theme.headingFamily
        font.pixelSize: 18
        font.weight: Font.Bold
    }
}
