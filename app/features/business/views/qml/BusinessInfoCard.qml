import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The rows in one card, thin dividers between them.
PazunoCard {
    id: card
    objectName: "businessInfoCard"
    required property var rows
    padding: 16
    implicitHeight: column.implicitHeight + 2 * padding
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        Repeater {
            model: card.rows
            ColumnLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 10
                Rectangle { visible: index > 0; Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border }
                BusinessInfoRow {
                    objectName: modelData.id
                    Layout.fillWidth: true
                    icon: modelData.icon
                    label: modelData.label
                    value: modelData.value
                }
            }
        }
    }
}
