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

    // What the fitted columns need, measured in the table's own styles: the widest of
    // each column's heading and cells (never drawn).
    QtObject {
        id: fitted
        readonly property real status: Math.ceil(statusFit.implicitWidth) + 2
        readonly property real joined: Math.ceil(joinedFit.implicitWidth) + 2
        readonly property real converted: Math.ceil(convertedFit.implicitWidth) + 2
    }
    component Heading: KitText { textStyle: Theme.text.labelLarge; weight: Font.DemiBold }
    Item {
        visible: list.table
        opacity: 0
        width: 0
        height: 0
        Column {
            id: statusFit
            Heading { text: "Status" }
            Repeater {
                model: list.items
                StatusPill { required property var modelData; label: modelData.status }
            }
        }
        Column {
            id: joinedFit
            Heading { text: "Joined" }
            Repeater {
                model: list.items
                KitText { required property var modelData; text: modelData.joined !== "" ? modelData.joined : "—" }
            }
        }
        Column {
            id: convertedFit
            Heading { text: "Converted" }
            Repeater {
                model: list.items
                KitText { required property var modelData; text: modelData.converted !== "" ? modelData.converted : "—" }
            }
        }
    }

    BusinessTable {
        id: dataTable
        objectName: "referralTable"
        visible: list.table
        width: parent.width
        columns: ["Business", "Status", "Joined", "Converted"]
        weights: [1, 1, 1, 1]
        // The status, the dates and their headings take what they need; the names the
        // rest (shared by weight, they were cut with room to spare beside them).
        fittedWidths: [0, fitted.status, fitted.joined, fitted.converted]
        rows: list.items
        emptyText: "No referrals yet."
        rowDelegate: Item {
            implicitHeight: Math.max(28, name.implicitHeight)
            // A long name takes a second line before it is cut.
            KitText {
                id: name
                x: dataTable.cellX(0); width: dataTable.cellWidth(0)
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.modelData.name
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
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
