import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// One product of the narrow inventory list: picture, name, category and SKU, stock pill
// and text, and the selling price above a chevron.
FocusScope {
    id: card
    required property var product
    signal open()

    implicitHeight: body.implicitHeight
    activeFocusOnTab: true
    // The list hands this card to another product: it keeps no keyboard focus.
    function forget() { card.focus = false }
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()

    PazunoCard {
        id: body
        width: parent.width
        implicitHeight: content.implicitHeight + 28
        tappable: true
        padding: 14
        semanticsLabel: card.product.name
        onTapped: card.open()
        RowLayout {
            id: content
            width: parent.width
            spacing: 12
            ProductPicture { source: card.product.image; size: 56; placeholderIcon: "inventory" }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                KitText {
                    Layout.fillWidth: true
                    text: card.product.name
                    weight: Font.Bold
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                }
                KitText {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.product.details
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    StockPill { label: card.product.badgeLabel; tone: card.product.badgeTone }
                    KitText {
                        objectName: "stockText"
                        text: card.product.stockText
                        textStyle: Theme.text.bodySmall
                        font.family: Theme.moneyFamily
                        weight: Font.DemiBold
                        color: Theme.colors.textSecondary
                    }
                }
            }
            ColumnLayout {
                spacing: 4
                PazunoMoney {
                    Layout.alignment: Qt.AlignRight
                    visible: card.product.hasPrice
                    amount: card.product.price
                    font.weight: Font.DemiBold
                }
                KitText {
                    Layout.alignment: Qt.AlignRight
                    visible: !card.product.hasPrice
                    text: "—"
                    color: Theme.colors.textMuted
                }
                PazunoIcon { Layout.alignment: Qt.AlignRight; name: "chevron_right"; size: 18; color: Theme.colors.textMuted }
            }
        }
    }
    FocusFrame { shown: card.Window.activeFocusItem === card }
}
