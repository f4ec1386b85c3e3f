import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One tile of the narrow product screen's info grid: label, then the amount as money,
// else the value text, else "—".
Rectangle {
    id: tile
    property string label: ""
    property string value: ""
    property bool hasAmount: false
    property real amount: 0
    property string iconName: "info"
    property bool highlight: false
    property color accent: Theme.colors.textPrimary
    property color tint: Theme.colors.surface
    implicitHeight: row.implicitHeight + 28
    radius: 12
    color: tint
    border.width: 1
    border.color: Theme.colors.border
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        PazunoIcon { name: tile.iconName; size: 20; color: tile.highlight ? Theme.colors.brand : Theme.colors.textSecondary }
        KitText { Layout.fillWidth: true; text: tile.label; color: Theme.colors.textSecondary }
        PazunoMoney {
            visible: tile.hasAmount
            amount: tile.amount
            font.weight: Font.Bold
            color: tile.highlight ? Theme.colors.brand : tile.accent
        }
        KitText {
            objectName: "tileValue"
            visible: !tile.hasAmount
            Layout.maximumWidth: tile.width * 0.6
            text: tile.value !== "" ? tile.value : "—"
            weight: Font.Bold
            elide: Text.ElideRight
            color: tile.accent
        }
    }
}
