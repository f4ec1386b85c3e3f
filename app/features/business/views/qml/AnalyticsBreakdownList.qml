import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The narrow breakdown: one card per day, 8 apart: the date and its count of sales at the
// left, revenue and "Profit: " at the right edge. Placed with anchors inside the width the
// list is given, so each card is as tall as what it shows.
Column {
    id: list
    objectName: "analyticsBreakdownList"
    required property var days
    spacing: 8
    Repeater {
        model: list.days
        PazunoCard {
            id: card
            objectName: "breakdownDay"
            required property var modelData
            width: list.width
            implicitHeight: Math.max(dayColumn.implicitHeight, amountColumn.implicitHeight) + 2 * padding
            Item {
                width: parent.width
                height: Math.max(dayColumn.implicitHeight, amountColumn.implicitHeight)
                Column {
                    id: dayColumn
                    anchors.left: parent.left
                    anchors.right: amountColumn.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    KitText { width: parent.width; text: card.modelData.shortDate; weight: Font.DemiBold; color: Theme.colors.textPrimary; elide: Text.ElideRight }
                    KitText { width: parent.width; text: card.modelData.countText; textStyle: Theme.text.bodySmall; color: Theme.colors.textMuted; elide: Text.ElideRight }
                }
                Column {
                    id: amountColumn
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    PazunoMoney {
                        objectName: "dayRevenue"
                        anchors.right: parent.right
                        amount: card.modelData.revenue
                        hideable: true
                        ellipsize: false
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 4
                        KitText {
                            id: profitLabel
                            // On the figure's baseline: the box goes up by what the label
                            // lowers its glyphs (a one-line label centres them in its box).
                            anchors.baseline: profit.baseline
                            anchors.baselineOffset: -profitLabel.glyphOffset
                            text: "Profit: "
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.success
                        }
                        PazunoMoney {
                            id: profit
                            amount: card.modelData.profit
                            hideable: true
                            ellipsize: false
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.success
                        }
                    }
                }
            }
        }
    }
}
