import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The sales that make up a debt, narrow form: under "Linked sales (n)", one row per sale
// between thin dividers: "Sale #…" with its pill and a chevron; its date and time (and
// who sold it); its first item (and how many more); Total, Paid and, while something is
// owed, Balance. A row opens the sale (a tap, or Enter or Space with the keyboard).
PazunoCard {
    id: card
    objectName: "linkedSalesCard"
    required property var view
    readonly property var sales: view.linkedSales || []
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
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
        Repeater {
            model: card.sales
            delegate: FocusScope {
                id: saleRow
                required property var modelData
                required property int index
                Layout.fillWidth: true
                implicitHeight: saleColumn.implicitHeight + 24
                activeFocusOnTab: true
                Keys.onReturnPressed: DebtScreens.openSale(modelData.saleId)
                Keys.onEnterPressed: DebtScreens.openSale(modelData.saleId)
                Keys.onSpacePressed: DebtScreens.openSale(modelData.saleId)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title

                Rectangle {
                    visible: saleRow.index > 0
                    width: parent.width; height: 1
                    color: Theme.colors.border
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: DebtScreens.openSale(saleRow.modelData.saleId)
                }
                ColumnLayout {
                    id: saleColumn
                    y: 12
                    width: parent.width
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        KitText {
                            text: saleRow.modelData.title
                            weight: Font.Bold
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                            Layout.maximumWidth: saleColumn.width * 0.5
                        }
                        DebtSaleStatusBadge { status: saleRow.modelData.paymentStatus }
                        Item { Layout.fillWidth: true }
                        PazunoIcon { name: "chevron_right"; size: 18; color: Theme.colors.textMuted }
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: saleRow.modelData.dateTimeText
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitText {
                        objectName: "itemsText"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: saleRow.modelData.itemsText
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textMuted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Repeater {
                            model: [
                                { label: Kit.tr("Total", "Jimilla"), amount: saleRow.modelData.total, color: Theme.colors.textPrimary, show: true },
                                { label: Kit.tr("Paid", "An biya"), amount: saleRow.modelData.paid, color: Theme.colors.success, show: true },
                                { label: Kit.tr("Balance", "Saura"), amount: saleRow.modelData.outstanding, color: Theme.colors.warning, show: saleRow.modelData.outstanding > 0 }
                            ]
                            ColumnLayout {
                                required property var modelData
                                visible: modelData.show
                                spacing: 2
                                KitText {
                                    text: modelData.label
                                    textStyle: Theme.text.labelSmall
                                    color: Theme.colors.textMuted
                                }
                                PazunoMoney {
                                    amount: modelData.amount
                                    color: modelData.color
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
                KitFocusRing { shown: saleRow.activeFocus }
            }
        }
    }
}
