import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The narrow breakdown: one card per day, 8 apart: the date and its count of sales at the
// left, revenue and "Profit: " at the right.
ColumnLayout {
    id: list
    objectName: "analyticsBreakdownList"
    required property var days
    spacing: 8
    Repeater {
        model: list.days
        PazunoCard {
            objectName: "breakdownDay"
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: row.implicitHeight + 2 * padding
            RowLayout {
                id: row
                width: parent.width
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KitText { text: modelData.shortDate; weight: Font.DemiBold; color: Theme.colors.textPrimary }
                    KitText { text: modelData.countText; textStyle: Theme.text.bodySmall; color: Theme.colors.textMuted }
                }
                ColumnLayout {
                    spacing: 2
                    PazunoMoney {
                        objectName: "dayRevenue"
                        Layout.alignment: Qt.AlignRight
                        amount: modelData.revenue
                        hideable: true
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        KitText { text: "Profit: "; textStyle: Theme.text.bodySmall; color: Theme.colors.success }
                        PazunoMoney {
                            amount: modelData.profit
                            hideable: true
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.success
                        }
                    }
                }
            }
        }
    }
}
