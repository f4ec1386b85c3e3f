import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The wide history's right pane while no sale is selected: the last 30 days' figures
// (revenue and profit for administrators only) or, with no summary, a receipt badge;
// always ending with the hint to select a sale.
Flickable {
    id: overview
    objectName: "salesOverview"
    required property var historyState
    contentHeight: column.implicitHeight + 32
    clip: true
    ScrollBar.vertical: KitScrollBar {}
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        width: overview.width - 32
        x: 16
        y: 16
        spacing: 16
        Rectangle {
            objectName: "overviewBadge"
            visible: !overview.historyState.hasSummary
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
            width: 96; height: 96; radius: 48
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: "receipt"; size: 48; color: Theme.colors.brand }
        }
        KitText {
            visible: overview.historyState.hasSummary
            Layout.alignment: Qt.AlignHCenter
            text: Kit.tr("Sales overview", "Bayanin cinikai")
            textStyle: Theme.text.titleLarge
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        KitText {
            visible: overview.historyState.hasSummary
            Layout.alignment: Qt.AlignHCenter
            text: Kit.tr("Last 30 days", "Kwanaki 30 da suka wuce")
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
        }
        Flow {
            id: cards
            objectName: "overviewCards"
            visible: overview.historyState.hasSummary
            Layout.alignment: Qt.AlignHCenter
            // As many cards to a row as fit at 160 or more, the rows evened out (four
            // cards go two and two, not three and one); each card as wide as its share,
            // up to 220.
            readonly property int fitting: Math.max(1, Math.floor((column.width + spacing) / (160 + spacing)))
            readonly property int perRow: {
                const count = Math.max(1, repeater.count)
                return Math.ceil(count / Math.ceil(count / Math.min(count, fitting)))
            }
            readonly property real cardWidth:
                Math.min(220, Math.floor((column.width - (perRow - 1) * spacing) / perRow))
            Layout.preferredWidth: perRow * (cardWidth + spacing) - spacing
            spacing: 16
            // Every card as tall as the tallest (a count and an amount differ in height).
            readonly property real tallest: {
                let most = 0
                for (let i = 0; i < repeater.count; ++i)
                    if (repeater.itemAt(i)) most = Math.max(most, repeater.itemAt(i).implicitHeight)
                return most
            }
            Repeater {
                id: repeater
                model: overview.historyState.overviewCards
                SalesTelemetryCard {
                    required property var modelData
                    width: cards.cardWidth
                    height: Math.max(implicitHeight, cards.tallest)
                    objectName: "telemetry_" + modelData.key
                    label: modelData.label
                    value: modelData.value
                    isMoney: modelData.isMoney
                    amount: modelData.amount
                    icon: modelData.icon
                    accent: modelData.key === "profit" ? Theme.colors.success
                          : modelData.key === "revenue" ? Theme.colors.info
                          : modelData.key === "average" ? Theme.colors.warning : Theme.colors.brand
                }
            }
        }
        KitText {
            objectName: "overviewNote"
            visible: overview.historyState.hasSummary && text !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: overview.historyState.overviewNote
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
        }
        KitText {
            objectName: "overviewHint"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Kit.tr("Select a sale to see its receipt here.", "Zaɓi ciniki don ganin rasitinsa a nan.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
        }
    }
}
