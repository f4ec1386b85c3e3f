import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Sales

// One sale in the narrow history: the customer and the total; the date, the line count
// and the short payment pill; the sync chip only for a sale not synced. A tap (or Enter)
// opens the sale; a long press shares its receipt, and a right click (or the menu key,
// or Shift+F10) opens a menu with the one entry "Share receipt".
PazunoCard {
    id: card
    required property var sale
    signal open()
    signal share()
    // Opens the card's menu at a point of the card.
    function openShareMenu(x, y) { shareMenu.popup(card, x, y) }

    tappable: true
    longPressable: true
    padding: 14
    semanticsLabel: Kit.tr("Sale to ", "Ciniki ga ") + sale.name
    activeFocusOnTab: true
    onTapped: card.open()
    onLongPressed: card.share()
    Keys.onReturnPressed: card.open()
    Keys.onEnterPressed: card.open()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
            event.accepted = true
            card.openShareMenu(16, card.height / 2)
        }
    }

    MouseArea {
        objectName: "cardSecondaryClicks"
        z: 3
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => card.openShareMenu(mouse.x, mouse.y)
    }

    Menu {
        id: shareMenu
        objectName: "shareMenu"
        padding: 6
        // Raised above the card: a soft shadow, and in the dark theme a lighter surface.
        background: Item {
            implicitWidth: 200
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: Theme.ext.radiusSm
                color: Kit.alpha(Theme.scheme.shadow, Theme.dark ? 0.35 : 0.10)
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.colors.surface
                radius: Theme.ext.radiusSm
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: Kit.alpha(Theme.colors.textPrimary, Theme.dark ? 0.07 : 0)
                    border.width: 1
                    border.color: Theme.dark ? Kit.alpha(Theme.colors.textPrimary, 0.16) : Theme.colors.border
                }
            }
        }
        MenuItem {
            id: shareEntry
            objectName: "shareReceiptEntry"
            height: 48
            text: Kit.tr("Share receipt", "Tura rasit")
            // Chosen while the card is still shown: a list reloaded meanwhile shares nothing.
            onTriggered: if (card.visible) card.share()
            contentItem: RowLayout {
                spacing: 12
                PazunoIcon { name: "share"; size: 20; color: Theme.colors.textPrimary }
                KitText {
                    Layout.fillWidth: true
                    text: shareEntry.text
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.textPrimary
                }
            }
            background: Rectangle {
                radius: Theme.ext.radiusSm - 2
                color: shareEntry.highlighted ? Theme.colors.surfaceMuted : "transparent"
            }
        }
    }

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
            SalePaymentBadge { paymentStatus: card.sale.paymentStatus }
        }
        SaleSyncChip {
            objectName: "cardSyncChip"
            visible: !card.sale.isSynced
            sale: card.sale
        }
    }
}
