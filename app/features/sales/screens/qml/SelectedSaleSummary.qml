import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The selected sale in the wide history's right pane: customer, total, date and lines,
// the payment pill and sync chip, its item lines, and "Open sale" to its own page.
Flickable {
    id: summary
    objectName: "selectedSaleSummary"
    required property var historyState
    readonly property var sale: historyState.selectedSale
    readonly property var row: historyState.selectedRow
    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        x: 24; y: 24
        width: summary.width - 48
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            KitText {
                Layout.fillWidth: true
                text: Kit.tr("Sale", "Ciniki")
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            KitIconButton {
                objectName: "closePanel"
                iconName: "close"
                tooltip: Kit.tr("Close", "Rufe")
                focusPolicy: Qt.StrongFocus
                onTapped: summary.historyState.clearSelection()
            }
        }
        PazunoCard {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                KitText {
                    objectName: "selectedCustomer"
                    Layout.fillWidth: true
                    text: summary.row.name || ""
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                }
                PazunoMoney {
                    amount: summary.row.amount || 0
                    textStyle: Theme.text.headlineSmall
                    font.weight: Font.Bold
                }
                KitText {
                    text: summary.row.subtitle || ""
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textMuted
                }
                RowLayout {
                    spacing: 8
                    PazunoStatusBadge { label: summary.row.payLabel || ""; tone: summary.row.payTone || "neutral" }
                    PazunoSyncChip { syncState: summary.row.syncState || 0; label: summary.row.syncLabel || "" }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }
                Repeater {
                    model: summary.sale.items || []
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        KitText {
                            Layout.fillWidth: true
                            text: (modelData.productName || "") + " × " + (modelData.unitQuantity !== null && modelData.unitQuantity !== undefined ? modelData.unitQuantity : modelData.quantity) + (modelData.unit ? " " + modelData.unit : "")
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                        }
                        PazunoMoney {
                            amount: (Number(modelData.unitPrice) || 0) * (Number(modelData.unitQuantity !== null && modelData.unitQuantity !== undefined ? modelData.unitQuantity : modelData.quantity) || 0)
                            textStyle: Theme.text.bodySmall
                        }
                    }
                }
            }
        }
        HistoryButton {
            objectName: "openSaleButton"
            Layout.alignment: Qt.AlignLeft
            iconName: "receipt"
            label: Kit.tr("Open sale", "Buɗe ciniki")
            onClicked: summary.historyState.openSelected()
        }
    }
}
