import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The latest sales in a card, in the order the server sent them; rows do nothing when
// tapped. With none, a receipt icon and an invitation to record a sale.
PazunoCard {
    id: card
    objectName: "recentSales"
    required property var sales
    padding: 0
    implicitHeight: (card.sales.length === 0 ? empty.implicitHeight + 48 : list.implicitHeight)

    ColumnLayout {
        id: empty
        visible: card.sales.length === 0
        width: parent.width - 48
        x: 24; y: 24
        spacing: 12
        PazunoIcon { Layout.alignment: Qt.AlignHCenter; name: "receipt"; size: 40; color: Theme.colors.textMuted }
        KitText {
            objectName: "recentSalesEmpty"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Kit.tr("No sales yet. Record a sale to see it here.",
                         "Babu ciniki tukuna. Ku shigar da ciniki don ku gan shi a nan.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textMuted
        }
    }

    Column {
        id: list
        visible: card.sales.length > 0
        width: parent.width
        Repeater {
            model: card.sales
            Item {
                id: row
                required property var modelData
                required property int index
                objectName: "recentSale_" + index
                width: list.width
                height: Math.max(64, Math.max(texts.implicitHeight, figure.implicitHeight) + 24)
                Rectangle {
                    visible: row.index > 0
                    x: 64
                    width: parent.width - 64
                    height: 1
                    color: Theme.colors.border
                }
                RowLayout {
                    id: line
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12
                    Rectangle {
                        id: badge
                        implicitWidth: 36; implicitHeight: 36; radius: 10
                        color: Kit.alpha(Theme.colors.brand, 0.12)
                        PazunoIcon { anchors.centerIn: parent; name: "shopping_bag"; size: 20; color: Theme.colors.brand }
                    }
                    ColumnLayout {
                        id: texts
                        Layout.fillWidth: true
                        // The name gives way to the figure (it elides); the count and the
                        // time keep their one line.
                        Layout.minimumWidth: row.textsMinimum
                        spacing: 2
                        KitText {
                            objectName: "recentSaleCustomer"
                            Layout.fillWidth: true
                            text: row.modelData.customer
                            textStyle: Theme.text.bodyLarge
                            weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitText {
                            id: detail
                            objectName: "recentSaleDetail"
                            Layout.fillWidth: true
                            text: row.modelData.detail
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textMuted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    // What the texts leave: the figure whole, smaller down to its readable
                    // size, then on two lines.
                    PazunoMoney {
                        id: figure
                        objectName: "recentSaleAmount"
                        Layout.preferredWidth: Math.min(implicitWidth, row.figureRoom)
                        horizontalAlignment: Text.AlignRight
                        amount: row.modelData.amount
                        hideable: true
                        fit: true
                        textStyle: Theme.text.bodyLarge
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                }
                // The least the texts keep: the count and the time on their line, and a
                // few letters of the name.
                readonly property real textsMinimum: Math.max(detail.implicitWidth, 96)
                readonly property real figureRoom: Math.max(0, line.width - badge.implicitWidth
                                                            - 2 * line.spacing - textsMinimum)
            }
        }
    }
}
