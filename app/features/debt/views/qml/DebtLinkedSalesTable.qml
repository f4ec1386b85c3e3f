import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The sales that make up a debt, wide form: a card headed "Linked sales (n)" over a table
// of Sale, Date, Salesperson, Total, Paid (success colour), Balance (warning colour while
// something is owed) and Status. The rows have no tap action.
PazunoCard {
    id: card
    objectName: "linkedSalesTable"
    required property var view
    readonly property var sales: view.linkedSales || []
    readonly property var widths: [140, 120, 150, 120, 120, 120, 120]
    readonly property real naturalWidth: widths.reduce((a, b) => a + b, 0) + 6 * 16 + 32
    padding: 0
    clip_: true
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            PazunoIcon { name: "receipt"; size: 20; color: Theme.colors.brand }
            KitText {
                Layout.fillWidth: true
                text: card.view.linkedTitle || ""
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
        }
        Flickable {
            Layout.fillWidth: true
            implicitHeight: rowsColumn.implicitHeight
            contentWidth: Math.max(width, card.naturalWidth)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true
            Column {
                id: rowsColumn
                width: Math.max(parent.width, card.naturalWidth)
                readonly property real stretch: Math.max(0, (width - card.naturalWidth) / 7)
                Rectangle {
                    width: parent.width
                    height: 44
                    color: Theme.colors.surfaceMuted
                    Row {
                        x: 16
                        height: parent.height
                        spacing: 16
                        Repeater {
                            model: [Kit.tr("Sale", "Ciniki"), Kit.tr("Date", "Rana"),
                                    Kit.tr("Salesperson", "Mai sayarwa"), Kit.tr("Total", "Jimilla"),
                                    Kit.tr("Paid", "An biya"), Kit.tr("Balance", "Saura"),
                                    Kit.tr("Status", "Matsayi")]
                            KitText {
                                required property int index
                                required property string modelData
                                width: card.widths[index] + rowsColumn.stretch
                                height: parent.height
                                text: modelData
                                textStyle: Theme.text.labelLarge
                                weight: Font.DemiBold
                                color: Theme.colors.textSecondary
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
                Repeater {
                    model: card.sales
                    delegate: Rectangle {
                        required property var modelData
                        width: rowsColumn.width
                        height: 52
                        color: Theme.colors.surface
                        Rectangle { width: parent.width; height: 1; color: Theme.colors.border; anchors.bottom: parent.bottom }
                        Row {
                            x: 16
                            height: parent.height
                            spacing: 16
                            KitText {
                                width: card.widths[0] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.reference
                                weight: Font.DemiBold
                                color: Theme.colors.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            KitText {
                                width: card.widths[1] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.dateText
                                color: Theme.colors.textSecondary
                            }
                            KitText {
                                width: card.widths[2] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.salesperson
                                color: Theme.colors.textSecondary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            PazunoMoney {
                                width: card.widths[3] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                amount: modelData.total
                                fit: true
                                color: Theme.colors.textPrimary
                            }
                            PazunoMoney {
                                width: card.widths[4] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                amount: modelData.paid
                                fit: true
                                color: Theme.colors.success
                            }
                            PazunoMoney {
                                width: card.widths[5] + rowsColumn.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                amount: modelData.outstanding
                                fit: true
                                font.weight: Font.DemiBold
                                color: modelData.outstanding > 0 ? Theme.colors.warning : Theme.colors.textSecondary
                            }
                            Item {
                                width: card.widths[6] + rowsColumn.stretch
                                height: parent.height
                                DebtSaleStatusBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    status: modelData.paymentStatus
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
