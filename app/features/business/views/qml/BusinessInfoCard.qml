import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The rows in one card, thin dividers between them. The rows are stacked by their real
// heights (a value may wrap to a second line at the card's width), and the card is as
// tall as they are.
PazunoCard {
    id: card
    objectName: "businessInfoCard"
    required property var rows
    padding: 16
    implicitHeight: column.height + 2 * padding
    Column {
        id: column
        width: parent.width
        spacing: 10
        Repeater {
            model: card.rows
            Column {
                required property var modelData
                required property int index
                width: column.width
                spacing: 10
                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.colors.border }
                BusinessInfoRow {
                    objectName: modelData.id
                    width: parent.width
                    icon: modelData.icon
                    label: modelData.label
                    value: modelData.value
                }
            }
        }
    }
}
