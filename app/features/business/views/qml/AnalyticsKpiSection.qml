import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Dashboard

// "Total revenue" and "Number of sales" side by side, "Total profit" under them.
ColumnLayout {
    id: section
    objectName: "analyticsKpis"
    required property var view
    spacing: 12
    BrandStatTileMetrics { id: metrics }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        BrandStatTile {
            objectName: "kpiRevenue"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: metrics.tileHeight
            label: "Total revenue"
            iconName: "payments"
            tone: "accent"
            isAmount: true
            amount: section.view.totalRevenue
        }
        BrandStatTile {
            objectName: "kpiSales"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: metrics.tileHeight
            label: "Number of sales"
            iconName: "receipt_long"
            tone: "info"
            countText: section.view.salesCountText
        }
    }
    BrandStatTile {
        objectName: "kpiProfit"
        Layout.fillWidth: true
        Layout.preferredHeight: metrics.tileHeight
        label: "Total profit"
        iconName: "trending_up"
        tone: "ok"
        isAmount: true
        amount: section.view.totalProfit
    }
}
