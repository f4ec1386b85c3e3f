import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One money figure of the wide product screen: label, amount (with its sign prefix, or
// "—" when absent) and caption.
Rectangle {
    id: card
    property string label: ""
    property bool hasAmount: true
    property real amount: 0
    property string prefix: ""
    property string caption: ""
    property string iconName: "chart"
    property bool highlight: false
    property color accent: Theme.colors.textPrimary
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: highlight ? Theme.colors.brand : Theme.colors.surface
    border.width: highlight ? 0 : 1
    border.color: Theme.colors.border
    readonly property color fg: highlight ? Theme.colors.onBrand : accent
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6
        RowLayout {
            spacing: 6
            PazunoIcon { name: card.iconName; size: 16; color: card.highlight ? Theme.colors.onBrand : Theme.colors.textSecondary }
            KitText { text: card.label; textStyle: Theme.text.bodySmall; color: card.highlight ? Theme.colors.onBrand : Theme.colors.textSecondary }
        }
        RowLayout {
            spacing: 0
            KitText {
                objectName: "metricPrefix"
                visible: card.hasAmount && card.prefix !== ""
                text: card.prefix
                textStyle: Theme.text.headlineSmall
                weight: Font.Bold
                color: card.fg
            }
            PazunoMoney {
                objectName: "metricAmount"
                visible: card.hasAmount
                amount: card.amount
                textStyle: Theme.text.headlineSmall
                font.weight: Font.Bold
                color: card.fg
            }
            KitText { visible: !card.hasAmount; text: "—"; textStyle: Theme.text.headlineSmall; color: card.fg }
        }
        KitText {
            objectName: "metricCaption"
            Layout.fillWidth: true
            text: card.caption
            textStyle: Theme.text.bodySmall
            elide: Text.ElideRight
            color: card.highlight ? Theme.colors.onBrand : Theme.colors.textSecondary
        }
    }
}
