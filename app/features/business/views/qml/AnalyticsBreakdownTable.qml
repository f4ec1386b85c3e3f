import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The wide breakdown: "Date", "Sales", "Revenue", "Profit", one row per day as received.
BusinessTable {
    id: table
    objectName: "analyticsBreakdownTable"
    columns: ["Date", "Sales", "Revenue", "Profit"]
    weights: [1.3, 0.7, 1.2, 1.2]
    rowDelegate: Item {
        implicitHeight: 24
        KitText {
            x: table.cellX(0); width: table.cellWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: parent.parent.modelData.date
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        KitText {
            x: table.cellX(1); width: table.cellWidth(1)
            anchors.verticalCenter: parent.verticalCenter
            text: parent.parent.modelData.count
            color: Theme.colors.textPrimary
        }
        PazunoMoney {
            objectName: "dayRevenue"
            x: table.cellX(2); width: table.cellWidth(2)
            anchors.verticalCenter: parent.verticalCenter
            amount: parent.parent.modelData.revenue
            hideable: true
            color: Theme.colors.textPrimary
        }
        PazunoMoney {
            x: table.cellX(3); width: table.cellWidth(3)
            anchors.verticalCenter: parent.verticalCenter
            amount: parent.parent.modelData.profit
            hideable: true
            color: Theme.colors.success
        }
    }
}
