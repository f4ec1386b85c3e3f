import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The payment history, wide form: Date, Type ("Payment" or "Credit added"), Amount ("−"
// for a payment, "+" for added credit, in the entry's colour), Balance (before → after),
// Method ("—" without one) and Recorded by. Without rows, the kit table's empty text.
PazunoCard {
    id: card
    objectName: "ledgerTable"
    required property var rows
    readonly property var widths: [120, 140, 150, 260, 110, 160]
    readonly property real naturalWidth: widths.reduce((a, b) => a + b, 0) + 5 * 16 + 32
    padding: 0
    clip_: true
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        KitText {
            objectName: "emptyText"
            visible: card.rows.length === 0
            width: parent.width
            height: 120
            text: Kit.tr("Nothing to show yet.", "Babu abin nunawa tukuna.")
            color: Theme.colors.textMuted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Flickable {
            visible: card.rows.length > 0
            width: parent.width
            height: visible ? ledger.implicitHeight : 0
            contentWidth: Math.max(width, card.naturalWidth)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true
            Column {
                id: ledger
                width: Math.max(parent.width, card.naturalWidth)
                readonly property real stretch: Math.max(0, (width - card.naturalWidth) / 6)
                Rectangle {
                    width: parent.width
                    height: 44
                    color: Theme.colors.surfaceMuted
                    Row {
                        x: 16
                        height: parent.height
                        spacing: 16
                        Repeater {
                            model: [Kit.tr("Date", "Rana"), Kit.tr("Type", "Iri"),
                                    Kit.tr("Amount", "Kuɗi"), Kit.tr("Balance", "Saura"),
                                    Kit.tr("Method", "Hanya"), Kit.tr("Recorded by", "Wanda ya rubuta")]
                            KitText {
                                required property int index
                                required property string modelData
                                width: card.widths[index] + ledger.stretch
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
                    model: card.rows
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "ledgerRow"
                        width: ledger.width
                        height: 52
                        color: Theme.colors.surface
                        Rectangle { width: parent.width; height: 1; color: Theme.colors.border; anchors.bottom: parent.bottom }
                        Row {
                            x: 16
                            height: parent.height
                            spacing: 16
                            KitText {
                                width: card.widths[0] + ledger.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.dateText
                                color: Theme.colors.textSecondary
                            }
                            Item {
                                width: card.widths[1] + ledger.stretch
                                height: parent.height
                                PazunoStatusBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: modelData.typeLabel
                                    tone: modelData.badgeTone
                                }
                            }
                            KitText {
                                width: card.widths[2] + ledger.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.amountText
                                font.family: Theme.moneyFamily
                                weight: Font.DemiBold
                                color: modelData.isPayment ? Theme.colors.success : Theme.colors.warning
                                elide: Text.ElideRight
                            }
                            KitText {
                                width: card.widths[3] + ledger.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.balanceText
                                font.family: Theme.moneyFamily
                                textStyle: Theme.text.bodySmall
                                color: Theme.colors.textSecondary
                                elide: Text.ElideRight
                            }
                            KitText {
                                width: card.widths[4] + ledger.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.methodLabel
                                color: Theme.colors.textPrimary
                                elide: Text.ElideRight
                            }
                            KitText {
                                width: card.widths[5] + ledger.stretch
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.recordedBy
                                color: Theme.colors.textPrimary
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
