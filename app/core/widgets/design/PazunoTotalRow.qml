import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The emphasised "Total" line: a 4-wide rule, then the label on two fifths and the
// amount on three fifths, scaled down (never cut) when it is too wide.
Item {
    id: row
    property string label
    property real amount: 0
    property color color: Theme.colors.textPrimary
    property real fontSize: 18
    property real topPadding: 12

    implicitWidth: 320
    implicitHeight: 4 + topPadding + Math.max(labelText.implicitHeight, amountText.implicitHeight)

    Rectangle { width: parent.width; height: 4; color: row.color }
    KitText {
        id: labelText
        x: 0
        y: 4 + row.topPadding
        width: (row.width - 12) * 2 / 5
        text: row.label
        textStyle: Theme.text.titleMedium
        size: row.fontSize
        weight: Font.Bold
        color: row.color
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: amountBox
        x: labelText.width + 12
        y: 4 + row.topPadding
        width: (row.width - 12) * 3 / 5
        height: amountText.implicitHeight
        KitText {
            id: amountText
            objectName: "totalAmount"
            anchors.right: parent.right
            text: Kit.naira(row.amount)
            textStyle: Theme.text.titleMedium
            font.family: Theme.moneyFamily
            size: row.fontSize
            weight: Font.DemiBold
            color: row.color
            // Scaled down to fit, never up.
            scale: implicitWidth > amountBox.width && implicitWidth > 0 ? amountBox.width / implicitWidth : 1
            transformOrigin: Item.Right
        }
    }
}
