import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The referred businesses in the order received: a table on the wide page ("Business",
// "Status", "Joined", "Converted"), tiles in a card on the narrow one.
Item {
    id: list
    objectName: "referralList"
    required property var items
    property bool table: false
    implicitHeight: table ? dataTable.implicitHeight : tiles.implicitHeight

    BusinessTable {
        id: dataTable
        objectName: "referralTable"
        visible: list.table
        width: parent.width
        columns: ["Business", "Status", "Joined", "Converted"]
        weights: [1.4, 1.1, 1.1, 1.1]
        rows: list.items
        emptyText: "No referrals yet."
        rowDelegate: Item {
            implicitHeight: 28
            KitText {
                x: dataTable.cellX(0); width: dataTable.cellWidth(0)
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.modelData.name
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            StatusPill {
                x: dataTable.cellX(1)
                anchors.verticalCenter: parent.verticalCenter
                label: parent.parent.modelData.status
                tone: ReferralTones.color(parent.parent.modelData.tone)
            }
            KitText {
                x: dataTable.cellX(2); width: dataTable.cellWidth(2)
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.modelData.joined !== "" ? parent.parent.modelData.joined : "—"
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            KitText {
                x: dataTable.cellX(3); width: dataTable.cellWidth(3)
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.modelData.converted !== "" ? parent.parent.modelData.converted : "—"
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
        }
    }

    PazunoCard {
        id: tiles
        visible: !list.table
        width: parent.width
        implicitHeight: tileColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: tileColumn
            width: parent.width
            spacing: 12
            Repeater {
                model: list.items
                ColumnLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle { visible: index > 0; Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border }
                    ReferralTile { Layout.fillWidth: true; item: modelData; tone: ReferralTones.color(modelData.tone) }
                }
            }
        }
    }
}
