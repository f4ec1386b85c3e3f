import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// One debt of the wide table: Customer, Due date (as stored, "—" without one), Status,
// Total, Paid, Balance owed (in the debt's tone) and Actions, whose chevron "View debt"
// opens the debt; the row itself has no tap action. The last row rounds the card's
// lower corners.
Rectangle {
    id: rowItem
    required property DebtDesktopTable table
    required property var row
    required property bool last
    readonly property alias openButton: viewButton
    signal openRequested()
    // "View debt" has just taken the keyboard.
    signal focusArrived()

    width: table.width
    height: table.rowHeight
    radius: last ? Theme.ext.cardRadius : 0
    color: hover.hovered ? Theme.colors.surfaceMuted : Theme.colors.surface
    clip: true
    HoverHandler { id: hover }
    // Only the lower corners of the last row are round.
    Rectangle {
        visible: rowItem.last
        width: parent.width
        height: parent.radius
        color: parent.color
    }
    Rectangle {
        visible: !rowItem.last
        width: parent.width
        height: 1
        color: Theme.colors.border
        anchors.bottom: parent.bottom
    }
    Row {
        x: rowItem.table.margin - rowItem.table.sideways
        height: parent.height
        spacing: 16
        KitText {
            width: rowItem.table.columnWidths[0]
            anchors.verticalCenter: parent.verticalCenter
            text: rowItem.row.customerName
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            width: rowItem.table.columnWidths[1]
            anchors.verticalCenter: parent.verticalCenter
            text: rowItem.row.dueText
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            width: rowItem.table.columnWidths[2]
            height: parent.height
            DebtStatusBadge {
                anchors.verticalCenter: parent.verticalCenter
                maximumLabelWidth: rowItem.table.columnWidths[2] - 24
                status: rowItem.row.debt.status
            }
        }
        PazunoMoney {
            width: rowItem.table.columnWidths[3]
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            amount: rowItem.row.total
            fit: true
            color: Theme.colors.textPrimary
        }
        PazunoMoney {
            width: rowItem.table.columnWidths[4]
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            amount: rowItem.row.paid
            fit: true
            color: Theme.colors.textPrimary
        }
        PazunoMoney {
            objectName: "rowBalance"
            width: rowItem.table.columnWidths[5]
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            amount: rowItem.row.outstanding
            fit: true
            font.weight: Font.DemiBold
            color: DebtTones.fg(rowItem.row.tone)
        }
        Item {
            id: actions
            width: rowItem.table.columnWidths[6]
            height: parent.height
            KitIconButton {
                id: viewButton
                objectName: "viewDebtButton"
                anchors.centerIn: parent
                iconName: "chevron_right"
                tooltip: Kit.tr("View debt", "Duba bashi")
                focusPolicy: Qt.StrongFocus
                onTapped: rowItem.openRequested()
                // The keyboard's button is in view sideways too.
                onActiveFocusChanged: if (activeFocus) {
                    rowItem.focusArrived()
                    rowItem.table.reveal(rowItem.table.margin + actions.x,
                                          actions.x + actions.width + 2 * rowItem.table.margin)
                }
            }
        }
    }
}
