import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// The product's headline plate: name, category, stock pill, selling price per base unit,
// and the SKU (and marketplace) tags.
PazunoPlate {
    id: plate
    objectName: "headerPlate"
    required property var product
    property bool showTags: true
    title: product.name
    subtitle: product.hasCategory ? product.category : ""
    trailing: Component {
        StockPill { visible: plate.product.hasBadge; label: plate.product.badgeLabel; tone: plate.product.badgeTone }
    }
    body: Component {
        ColumnLayout {
            spacing: 4
            KitText { text: Kit.tr("Selling price", "Farashin sayarwa"); textStyle: Theme.text.bodySmall; color: plate.mutedForeground }
            RowLayout {
                spacing: 8
                PazunoMoney {
                    objectName: "platePrice"
                    visible: plate.product.hasPrice
                    amount: plate.product.sellingPrice
                    textStyle: Theme.text.headlineMedium
                    font.weight: Font.Bold
                    color: plate.foreground
                }
                KitText { visible: !plate.product.hasPrice; text: "—"; textStyle: Theme.text.headlineMedium; color: plate.foreground }
                KitText { text: plate.product.perUnit; color: plate.mutedForeground }
            }
            Flow {
                visible: plate.showTags && (plate.product.sku !== "" || plate.product.marketplace) || (!plate.showTags && plate.product.sku !== "")
                spacing: 8
                Rectangle {
                    visible: plate.product.sku !== ""
                    implicitWidth: skuText.implicitWidth + 16
                    implicitHeight: skuText.implicitHeight + 8
                    radius: 8
                    color: Kit.alpha(plate.foreground, 0.12)
                    KitText { id: skuText; anchors.centerIn: parent; text: "SKU " + plate.product.sku; font.family: Theme.moneyFamily; color: plate.foreground }
                }
                Rectangle {
                    visible: plate.showTags && plate.product.marketplace
                    implicitWidth: marketText.implicitWidth + 16
                    implicitHeight: marketText.implicitHeight + 8
                    radius: 8
                    color: Kit.alpha(plate.foreground, 0.12)
                    KitText { id: marketText; anchors.centerIn: parent; text: Kit.tr("On the marketplace", "A kasuwar intanet"); color: plate.foreground }
                }
            }
        }
    }
}
