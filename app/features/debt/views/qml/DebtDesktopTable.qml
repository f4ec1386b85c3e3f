import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The wide list's table, one row per debt shown: Customer, Due date (as stored, "—"
// without one), Status, Total, Paid, Balance owed (in the debt's tone) and Actions, whose
// chevron "View debt" opens the debt; the row itself has no tap action. The rows grow in
// place as further pages arrive. Narrower than its columns, it scrolls sideways.
Item {
    id: table
    // A model with one `row` role per debt (DebtRows.model).
    required property var rowsModel
    signal openRequested(var row)

    readonly property real margin: 20
    // Due date, Status, Total, Paid, Balance owed and Actions keep these widths (a
    // "₦1,250,000.00" fits the figures'; a larger figure is drawn smaller, never cut);
    // Customer takes what is left, at least 150.
    readonly property var fixedWidths: [100, 100, 116, 116, 128, 64]
    readonly property real customerMinimum: 150
    // 910: whole beside the shell's slim rail at the window's smallest size (1024x640).
    readonly property real minimumWidth: 2 * margin + 6 * 16 + customerMinimum
                                         + fixedWidths.reduce((a, b) => a + b, 0)
    readonly property real contentWidth: Math.max(width, minimumWidth)
    readonly property var columnWidths: {
        const rest = contentWidth - 2 * margin - fixedWidths.reduce((a, b) => a + b, 0) - 6 * 16
        return [Math.max(customerMinimum, rest)].concat(fixedWidths)
    }
    implicitHeight: sideways.height

    // The first row's "View debt" takes the keyboard (nothing without rows).
    function focusFirst() {
        const first = rowsRepeater.itemAt(0)
        if (first) first.openButton.forceActiveFocus()
    }

    Flickable {
        id: sideways
        width: parent.width
        height: grid.implicitHeight
        contentWidth: table.contentWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        ScrollBar.horizontal: KitScrollBar { policy: sideways.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: grid
            width: table.contentWidth
            Rectangle {
                objectName: "debtTableHeading"
                width: parent.width
                height: 48
                color: Theme.colors.surfaceMuted
                Row {
                    x: table.margin
                    height: parent.height
                    spacing: 16
                    Repeater {
                        model: [Kit.tr("Customer", "Abokin ciniki"), Kit.tr("Due date", "Ranar biya"),
                                Kit.tr("Status", "Matsayi"), Kit.tr("Total", "Jimilla"),
                                Kit.tr("Paid", "An biya"), Kit.tr("Balance owed", "Sauran bashi"),
                                Kit.tr("Actions", "Ayyuka")]
                        KitText {
                            required property int index
                            required property string modelData
                            width: table.columnWidths[index]
                            height: parent.height
                            text: modelData
                            textStyle: Theme.text.labelLarge
                            weight: Font.DemiBold
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: index >= 3 && index <= 5 ? Text.AlignRight : Text.AlignLeft
                        }
                    }
                }
            }
            Repeater {
                id: rowsRepeater
                model: table.rowsModel
                delegate: Rectangle {
                    id: rowItem
                    required property int index
                    required property var row
                    readonly property alias openButton: viewButton
                    objectName: "debtRow_" + index
                    width: grid.width
                    height: 56
                    color: hover.hovered ? Theme.colors.surfaceMuted : Theme.colors.surface
                    HoverHandler { id: hover }
                    Rectangle { width: parent.width; height: 1; color: Theme.colors.border; anchors.bottom: parent.bottom }
                    Row {
                        x: table.margin
                        height: parent.height
                        spacing: 16
                        KitText {
                            width: table.columnWidths[0]
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowItem.row.customerName
                            weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitText {
                            width: table.columnWidths[1]
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowItem.row.dueText
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Item {
                            width: table.columnWidths[2]
                            height: parent.height
                            DebtStatusBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                maximumLabelWidth: table.columnWidths[2] - 24
                                status: rowItem.row.debt.status
                            }
                        }
                        PazunoMoney {
                            width: table.columnWidths[3]
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            amount: rowItem.row.total
                            fit: true
                            color: Theme.colors.textPrimary
                        }
                        PazunoMoney {
                            width: table.columnWidths[4]
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            amount: rowItem.row.paid
                            fit: true
                            color: Theme.colors.textPrimary
                        }
                        PazunoMoney {
                            objectName: "rowBalance"
                            width: table.columnWidths[5]
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            amount: rowItem.row.outstanding
                            fit: true
                            font.weight: Font.DemiBold
                            color: DebtTones.fg(rowItem.row.tone)
                        }
                        Item {
                            width: table.columnWidths[6]
                            height: parent.height
                            KitIconButton {
                                id: viewButton
                                objectName: "viewDebtButton"
                                anchors.centerIn: parent
                                iconName: "chevron_right"
                                tooltip: Kit.tr("View debt", "Duba bashi")
                                focusPolicy: Qt.StrongFocus
                                onTapped: table.openRequested(rowItem.row)
                            }
                        }
                    }
                }
            }
        }
    }
}
