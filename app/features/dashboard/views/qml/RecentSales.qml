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
                        // The count and the time: each stays whole on its line; where the
                        // figure needs the room, the time goes under the count.
                        KitText {
                            id: detail
                            objectName: "recentSaleDetail"
                            Layout.fillWidth: true
                            text: row.count + (row.time !== "" ? "\u00A0\u00B7 " + row.time : "")
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textMuted
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                    // What the texts leave: the figure whole, smaller down to its readable
                    // size, then on two lines.
                    PazunoMoney {
                        id: figure
                        objectName: "recentSaleAmount"
                        Layout.preferredWidth: Math.min(oneLineWidth, row.figureRoom)
                        room: row.figureRoom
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
                // The detail's two parts ("3 items", "17 Dec, 26 | 07:19 AM"), each kept
                // on one line (neither its blanks nor its bar break).
                readonly property var parts: String(modelData.detail || "").split(" \u00B7 ")
                readonly property string count: parts[0].replace(/ /g, "\u00A0")
                readonly property string time: parts.slice(1).join(" \u00B7 ").replace(/ /g, "\u00A0")
                                                    .replace(/\|/g, "|\u2060")
                TextMetrics { id: countWidth; font: detail.font; text: row.count + "\u00A0\u00B7" }
                TextMetrics { id: timeWidth; font: detail.font; text: row.time }
                // The texts give way to the figure: the name elides, then the time goes under
                // the count; they keep at least the wider of those and a few letters of the
                // name.
                readonly property real room: Math.max(0, line.width - badge.implicitWidth - 2 * line.spacing)
                readonly property real textsMinimum: Math.max(96, countWidth.advanceWidth + 1,
                                                              timeWidth.advanceWidth + 1)
                // Beside a detail kept on one line, the figure whole at its size or smaller,
                // down to its readable size; where that leaves the figure too little, the
                // time goes under the count and the figure has the rest (it takes two lines
                // only where even that is too little).
                readonly property real oneLineRoom: room - detail.implicitWidth - 1
                readonly property real figureRoom: oneLineRoom >= figure.readableWidth + 1
                                                   ? oneLineRoom : Math.max(0, room - textsMinimum)
            }
        }
    }
}
