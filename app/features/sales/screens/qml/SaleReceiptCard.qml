import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Sales

// A recorded sale as a paper-like receipt: the business plate with receipt number and
// date, the details grid, the item lines, the summary and total, the payment badge,
// the sync block and the notes, and the "Powered by Pazuno" footer.
//   sale:            the sale's JSON form (a map, as the sale's route argument carries it)
//   salesController: the SalesController whose sync run drives "Sync now" (optional)
Rectangle {
    id: card
    property var sale: ({})
    property var salesController: null

    readonly property var view: SaleDisplay.receipt(sale)
    readonly property bool syncRunning: salesController ? salesController.isSyncRunning : false

    objectName: "saleReceiptCard"
    color: Theme.colors.surface
    radius: Theme.ext.cardRadius
    border.width: 1
    border.color: Theme.colors.border
    clip: true
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 2

    component MonoCell: ColumnLayout {
        property string label
        property string value
        property color labelColor
        property color valueColor
        spacing: 2
        KitText {
            Layout.fillWidth: true
            text: parent.label
            textStyle: Theme.text.labelSmall
            color: parent.labelColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            Layout.fillWidth: true
            text: parent.value
            textStyle: Theme.text.bodyMedium
            font.family: Theme.moneyFamily
            weight: Font.DemiBold
            color: parent.valueColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    component SummaryRow: RowLayout {
        property string label
        property string amount
        property color tint: Theme.colors.textSecondary
        property bool strong: false
        Layout.fillWidth: true
        spacing: 12
        KitText {
            Layout.fillWidth: true
            text: parent.label
            color: parent.tint
            weight: parent.strong ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            text: parent.amount
            font.family: Theme.moneyFamily
            color: parent.tint
            weight: parent.strong ? Font.DemiBold : Font.Normal
        }
    }

    ColumnLayout {
        id: column
        x: 1
        y: 1
        width: card.width - 2
        spacing: 0

        // 1. The header plate: its top follows the card's rounded corners, its bottom
        // corners are square (a plate-coloured block behind them).
        PazunoPlate {
            id: plate
            objectName: "receiptPlate"
            Layout.fillWidth: true
            radius: Math.max(0, card.radius - 1)
            Rectangle {
                z: -1
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                color: plate.color
            }
            title: card.view.title
            subtitle: card.view.subtitle
            body: Component {
                RowLayout {
                    spacing: 16
                    MonoCell {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: Kit.tr("Receipt", "Rasit")
                        value: card.view.receiptNumber
                        labelColor: plate.mutedForeground
                        valueColor: plate.foreground
                    }
                    MonoCell {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        label: Kit.tr("Date", "Kwanan wata")
                        value: card.view.date
                        labelColor: plate.mutedForeground
                        valueColor: plate.foreground
                    }
                }
            }
        }

        // 2. The body.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 14

            // Two cells to a row; an odd last cell gets an empty partner. Plain rows of
            // half-width cells: each cell's wrapped value is as tall as its width makes it,
            // and the rows follow it. (A grid layout kept the heights the values had before
            // the card reached its width: a blank band under the last row.)
            Column {
                id: details
                objectName: "receiptDetails"
                Layout.fillWidth: true
                spacing: 12
                readonly property var rows: {
                    const cells = card.view.cells
                    const out = []
                    for (let i = 0; i < cells.length; i += 2)
                        out.push([cells[i], i + 1 < cells.length ? cells[i + 1] : { label: "", value: "" }])
                    return out
                }
                Repeater {
                    model: details.rows
                    Row {
                        id: detailRow
                        required property var modelData
                        width: details.width
                        spacing: 16
                        Repeater {
                            model: detailRow.modelData
                            Column {
                                required property var modelData
                                width: (details.width - 16) / 2
                                spacing: 2
                                KitText {
                                    width: parent.width
                                    text: modelData.label
                                    textStyle: Theme.text.labelSmall
                                    color: Theme.colors.textSecondary
                                }
                                KitText {
                                    width: parent.width
                                    text: modelData.value
                                    weight: Font.DemiBold
                                    color: Theme.colors.textPrimary
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }

            KitText {
                visible: card.view.items.length === 0
                text: Kit.tr("No items on this sale.", "Babu kaya a wannan sayarwar.")
                color: Theme.colors.textMuted
            }
            Repeater {
                objectName: "receiptItems"
                model: card.view.items
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        KitText {
                            Layout.fillWidth: true
                            text: modelData.name
                            weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            Layout.fillWidth: true
                            text: modelData.detail
                            font.family: Theme.moneyFamily
                            size: 12
                            color: Theme.colors.textMuted
                            // A large unit price goes under the count rather than being cut.
                            wrapMode: Text.Wrap
                        }
                    }
                    KitText {
                        Layout.alignment: Qt.AlignTop
                        text: modelData.total
                        font.family: Theme.moneyFamily
                        weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }

            SummaryRow { label: Kit.tr("Subtotal", "Jimilla kafin ragi"); amount: card.view.subtotal }
            SummaryRow {
                visible: card.view.amountPaid !== ""
                label: card.view.paidLabel
                amount: card.view.amountPaid
            }
            SummaryRow {
                objectName: "balanceDueRow"
                visible: card.view.balanceDue !== ""
                label: Kit.tr("Balance due", "Sauran bashi")
                amount: card.view.balanceDue
                tint: Theme.colors.warning
                strong: true
            }
            PazunoTotalRow {
                Layout.fillWidth: true
                label: Kit.tr("Total", "Jimilla")
                amount: card.view.total
                fontSize: 18
            }
            // A credit sale leads to the customer's debt.
            KitTextButton {
                objectName: "viewDebtButton"
                visible: card.view.debtId !== undefined && card.view.debtId !== ""
                label: Kit.tr("View customer debt", "Duba bashin abokin ciniki")
                onTapped: AppRouter.pushNamed("/debts/:id", { id: card.view.debtId })
            }

            SalePaymentBadge {
                objectName: "receiptPaymentBadge"
                Layout.alignment: Qt.AlignLeft
                paymentStatus: card.sale.paymentStatus
                outstandingBalance: card.sale.outstandingBalance
                fullLabel: true
            }

            // The sync block.
            ColumnLayout {
                objectName: "receiptSyncBlock"
                Layout.fillWidth: true
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    KitText {
                        Layout.fillWidth: true
                        text: Kit.tr("Sync", "Daidaitawa")
                        textStyle: Theme.text.labelSmall
                        color: Theme.colors.textSecondary
                    }
                    SaleSyncChip {
                        objectName: "receiptSyncChip"
                        sale: card.sale
                    }
                }
                KitText {
                    visible: !card.view.synced
                    Layout.fillWidth: true
                    text: card.view.syncExplanation
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                }
                AbstractButton {
                    id: syncNow
                    objectName: "syncNowButton"
                    visible: !card.view.synced
                    enabled: !card.syncRunning && card.salesController !== null
                    Layout.fillWidth: true
                    implicitHeight: 44
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.name: syncLabel.text
                    onClicked: if (card.salesController) card.salesController.syncAllPending()
                    background: Rectangle {
                        radius: Theme.ext.radiusSm
                        color: "transparent"
                        border.width: 1.5
                        border.color: syncNow.enabled ? Theme.colors.brand : Theme.colors.border
                        opacity: syncNow.down ? 0.85 : 1.0
                        KitFocusRing { shown: syncNow.visualFocus; inset: -3; radius: Theme.ext.radiusSm + 3 }
                    }
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            ProgressArc {
                                visible: card.syncRunning
                                width: 18; height: 18
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.colors.textMuted
                            }
                            PazunoIcon {
                                visible: !card.syncRunning
                                name: "sync"; size: 18
                                color: syncNow.enabled ? Theme.colors.brand : Theme.colors.textMuted
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            KitText {
                                id: syncLabel
                                text: card.syncRunning ? Kit.tr("Syncing…", "Ana daidaitawa…")
                                                       : Kit.tr("Sync now", "Daidaita yanzu")
                                weight: Font.DemiBold
                                color: syncNow.enabled ? Theme.colors.brand : Theme.colors.textMuted
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                visible: card.view.notes !== ""
                Layout.fillWidth: true
                spacing: 4
                KitText {
                    text: Kit.tr("Notes", "Bayanai")
                    textStyle: Theme.text.labelSmall
                    color: Theme.colors.textSecondary
                }
                KitText {
                    objectName: "receiptNotes"
                    Layout.fillWidth: true
                    text: card.view.notes
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                }
            }
        }

        // 3. The footer.
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }
        KitText {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 14
            horizontalAlignment: Text.AlignHCenter
            text: Kit.tr("Powered by Pazuno", "Pazuno ne ke ƙarfafa shi")
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textMuted
        }
    }
}
