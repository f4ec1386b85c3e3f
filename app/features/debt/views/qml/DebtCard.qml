import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// One debt of the narrow list: a rounded square in the tone's soft colour with its icon
// (ticked circle when settled, busy calendar when overdue, pie chart when part paid,
// wallet otherwise); the customer, the phone (or "No phone number") and, once something
// is paid, "Paid ₦…"; at the right the balance owed in the tone's colour above the status
// pill. Tapping it, or Enter or Space while it has the keyboard, opens the debt.
FocusScope {
    id: card
    required property var debt
    signal open()

    implicitHeight: body.implicitHeight
    activeFocusOnTab: true
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()
    Keys.onSpacePressed: open()

    PazunoCard {
        id: body
        width: parent.width
        implicitHeight: content.implicitHeight + 28
        tappable: true
        padding: 14
        semanticsLabel: Kit.tr("Debt for ", "Bashin ") + card.debt.customerName
        onTapped: card.open()
        RowLayout {
            id: content
            width: parent.width
            spacing: 12
            Rectangle {
                objectName: "toneSquare"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 44
                implicitHeight: 44
                radius: Theme.ext.radiusSm
                color: DebtTones.bg(card.debt.tone)
                PazunoIcon {
                    objectName: "toneIcon"
                    anchors.centerIn: parent
                    name: card.debt.icon
                    size: 22
                    color: DebtTones.fg(card.debt.tone)
                }
            }
            ColumnLayout {
                // The rest of the card: the name gives way to the balance.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: 96
                spacing: 3
                KitText {
                    Layout.fillWidth: true
                    text: card.debt.customerName
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    objectName: "phoneText"
                    Layout.fillWidth: true
                    text: card.debt.phoneText
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    objectName: "paidText"
                    Layout.fillWidth: true
                    visible: card.debt.paidText !== ""
                    text: card.debt.paidText
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            ColumnLayout {
                id: figures
                // The balance whole, up to what the name's room leaves; past that it is
                // drawn smaller, never cut.
                readonly property real room: Math.max(96, content.width - 44 - 2 * content.spacing - 96)
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                Layout.minimumWidth: Math.min(implicitWidth, room)
                Layout.maximumWidth: room
                spacing: 6
                PazunoMoney {
                    objectName: "balanceOwed"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    amount: card.debt.outstanding
                    color: DebtTones.fg(card.debt.tone)
                    font.weight: Font.DemiBold
                    fit: true
                }
                DebtStatusBadge {
                    Layout.alignment: Qt.AlignRight
                    status: card.debt.debt.status
                }
            }
        }
    }
    KitFocusRing { shown: card.activeFocus; radius: Theme.ext.cardRadius }
}
