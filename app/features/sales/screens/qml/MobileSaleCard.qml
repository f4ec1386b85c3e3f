import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One sale in the narrow history: the customer and the total; the date, the line count
// and the short payment pill; the sync chip only for a sale not synced. A tap (or Enter)
// opens the sale.
PazunoCard {
    id: card
    required property var sale
    signal open()

    tappable: true
    padding: 14
    semanticsLabel: Kit.tr("Sale to ", "Ciniki ga ") + sale.name
    activeFocusOnTab: true
    onTapped: card.open()
    Keys.onReturnPressed: card.open()
    Keys.onEnterPressed: card.open()

    KitFocusRing { shown: card.activeFocus; inset: -card.padding - 3; z: 2 }

    implicitHeight: content.implicitHeight + 2 * padding

    ColumnLayout {
        id: content
        width: parent.width
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            KitText {
                objectName: "cardCustomer"
                Layout.fillWidth: true
                text: card.sale.name
                weight: Font.Bold
                color: Theme.colors.textPrimary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            PazunoMoney {
                amount: card.sale.amount
                textStyle: Theme.text.titleMedium
                font.weight: Font.DemiBold
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            KitText {
                objectName: "cardSubtitle"
                Layout.fillWidth: true
                text: card.sale.subtitle
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            PazunoStatusBadge { label: card.sale.payLabel; tone: card.sale.payTone }
        }
        PazunoSyncChip {
            objectName: "cardSyncChip"
            visible: !card.sale.isSynced
            syncState: card.sale.syncState
            label: card.sale.syncLabel
        }
    }
}
