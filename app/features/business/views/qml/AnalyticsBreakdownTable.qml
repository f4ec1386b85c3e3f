import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The wide breakdown: "Date", "Sales", "Revenue", "Profit", one row per day as received.
// The date and the count columns take what their heading and cells need; the revenue and
// the profit share the rest (the revenue, as large as the profit or larger, a little more),
// a figure wider than its column drawn smaller (PazunoMoney's fit: down to its readable
// size, then on two lines) rather than cut.
BusinessTable {
    id: table
    objectName: "analyticsBreakdownTable"
    columns: ["Date", "Sales", "Revenue", "Profit"]
    weights: [1, 1, 1.2, 1]
    fittedWidths: [Math.ceil(dateFit.implicitWidth) + 2, Math.ceil(countFit.implicitWidth) + 2, 0, 0]

    // What the date and count columns need, measured in the table's own styles (never
    // drawn).
    component Heading: KitText { textStyle: Theme.text.labelLarge; weight: Font.DemiBold }
    Item {
        opacity: 0
        width: 0
        height: 0
        Column {
            id: dateFit
            Heading { text: "Date" }
            Repeater {
                model: table.rows
                KitText { required property var modelData; text: modelData.date; weight: Font.DemiBold }
            }
        }
        Column {
            id: countFit
            Heading { text: "Sales" }
            Repeater {
                model: table.rows
                KitText { required property var modelData; text: modelData.count }
            }
        }
    }

    rowDelegate: Item {
        // A figure too wide for its column even at its readable size takes a second line.
        implicitHeight: Math.max(24, revenue.implicitHeight, profit.implicitHeight)
        KitText {
            objectName: "dayDate"
            x: table.cellX(0); width: table.cellWidth(0)
            anchors.verticalCenter: parent.verticalCenter
            text: parent.parent.modelData.date
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        KitText {
            objectName: "dayCount"
            x: table.cellX(1); width: table.cellWidth(1)
            anchors.verticalCenter: parent.verticalCenter
            text: parent.parent.modelData.count
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        PazunoMoney {
            id: revenue
            objectName: "dayRevenue"
            x: table.cellX(2); width: table.cellWidth(2)
            anchors.verticalCenter: parent.verticalCenter
            amount: parent.parent.modelData.revenue
            hideable: true
            fit: true
            color: Theme.colors.textPrimary
        }
        PazunoMoney {
            id: profit
            objectName: "dayProfit"
            x: table.cellX(3); width: table.cellWidth(3)
            anchors.verticalCenter: parent.verticalCenter
            amount: parent.parent.modelData.profit
            hideable: true
            fit: true
            color: Theme.colors.success
        }
    }
}
