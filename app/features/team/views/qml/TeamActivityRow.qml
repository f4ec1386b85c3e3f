import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One record a member made: a sale (shopping bag, success colours) or anything else (a
// wallet, warning colours), its title, when it was made and its total.
PazunoCard {
    id: row
    property var item: ({})
    padding: 12
    semanticsLabel: item.title || ""
    RowLayout {
        width: parent.width
        spacing: 12
        Rectangle {
            implicitWidth: 36; implicitHeight: 36
            radius: 18
            color: row.item.isSale ? Theme.colors.successSoft : Theme.colors.warningSoft
            PazunoIcon {
                anchors.centerIn: parent
                name: row.item.isSale ? "shopping_bag" : "wallet"
                size: 18
                color: row.item.isSale ? Theme.colors.success : Theme.colors.warning
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText {
                objectName: "activityTitle"
                Layout.fillWidth: true
                text: row.item.title || ""
                lineHeight: 1
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                visible: (row.item.createdAtText || "") !== ""
                text: row.item.createdAtText || ""
                textStyle: Theme.text.bodySmall
                lineHeight: 1
                color: Theme.colors.textSecondary
            }
        }
        PazunoMoney {
            amount: row.item.totalAmount || 0
            textStyle: Theme.text.bodyMedium
            font.pixelSize: 14
            color: Theme.colors.textPrimary
            ellipsize: true
        }
    }
}
