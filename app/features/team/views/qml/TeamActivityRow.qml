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
        id: line
        width: parent.width
        spacing: 12
        Rectangle {
            id: badge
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
            // The title gives way to the figure (it elides); the time keeps its one line.
            Layout.minimumWidth: row.textsMinimum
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
                id: when
                objectName: "activityTime"
                Layout.fillWidth: true
                visible: (row.item.createdAtText || "") !== ""
                text: row.item.createdAtText || ""
                textStyle: Theme.text.bodySmall
                lineHeight: 1
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        // What the texts leave: the figure whole, smaller down to its readable size, then
        // on two lines.
        PazunoMoney {
            objectName: "activityAmount"
            Layout.preferredWidth: Math.min(oneLineWidth, row.figureRoom)
            room: row.figureRoom
            horizontalAlignment: Text.AlignRight
            amount: row.item.totalAmount || 0
            textStyle: Theme.text.bodyMedium
            font.pixelSize: 14
            color: Theme.colors.textPrimary
            fit: true
        }
    }
    // The least the texts keep: the time on its line and a few letters of the title.
    readonly property real textsMinimum: Math.max(when.visible ? when.implicitWidth : 0, 96)
    readonly property real figureRoom: Math.max(0, line.width - badge.implicitWidth
                                                - 2 * line.spacing - textsMinimum)
}
