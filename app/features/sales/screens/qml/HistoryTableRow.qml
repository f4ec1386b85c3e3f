import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// One row of the wide history table: the customer cell, the amount (visible also while
// amounts are hidden), the short payment pill and the sync chip. Shown selected when its
// sale is the selected one.
AbstractButton {
    id: rowItem
    objectName: "historyRow"
    required property var row
    property bool keyboardCurrent: false
    property bool selected: false
    property var columns: [0, 0, 0, 0]

    implicitHeight: 56
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: row.name
    Accessible.role: Accessible.Row

    background: Rectangle {
        color: rowItem.selected ? Kit.alpha(Theme.colors.brand, 0.12)
             : rowItem.hovered ? Kit.alpha(Theme.colors.textPrimary, 0.03) : "transparent"
        Rectangle {
            anchors.left: parent.left
            width: 3; height: parent.height
            visible: rowItem.selected
            color: Theme.colors.brand
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width; height: 1
            color: Theme.colors.border
            opacity: 0.6
        }
        KitFocusRing { shown: rowItem.keyboardCurrent; inset: 2 }
    }
    contentItem: Row {
        id: cells
        // The four column widths (DesktopSalesHistoryScreen.columns).
        readonly property var columns: rowItem.columns
        leftPadding: 16
        rightPadding: 16
        spacing: 20
        HistoryCustomerCell {
            width: cells.columns[0]
            height: rowItem.height
            name: rowItem.row.name
            subtitle: rowItem.row.subtitle
        }
        PazunoMoney {
            objectName: "rowAmount"
            width: cells.columns[1]
            anchors.verticalCenter: parent.verticalCenter
            amount: rowItem.row.amount
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
            // The column is as wide as the longest amount; where the window leaves it less,
            // the figure is drawn smaller, never cut.
            fit: true
        }
        Item {
            width: cells.columns[2]
            height: rowItem.height
            SalePaymentBadge {
                objectName: "rowPayment"
                anchors.verticalCenter: parent.verticalCenter
                paymentStatus: rowItem.row.paymentStatus
                // The pill's dot and padding take 30 beside its label.
                maximumLabelWidth: Math.max(24, cells.columns[2] - 30)
            }
        }
        Item {
            width: cells.columns[3]
            height: rowItem.height
            SaleSyncChip {
                objectName: "rowSync"
                anchors.verticalCenter: parent.verticalCenter
                sale: rowItem.row
                // The chip's dot and padding take 34 beside its label.
                maximumLabelWidth: Math.max(24, cells.columns[3] - 34)
            }
        }
    }
}
