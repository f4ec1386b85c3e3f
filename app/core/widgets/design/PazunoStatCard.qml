import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A key figure on the glass surface. With `hasAmount` the amount is shown as money
// (never hidden); otherwise the value text, in the money style when it is a naira
// amount. A naira figure is never cut: too wide for the card, it is drawn smaller down to
// its readable size (PazunoMoney's fit), then on two lines.
PazunoGlassCard {
    id: card
    property string title
    property string valueText: ""
    property real amount: 0
    property bool hasAmount: false
    property string icon: "chart"
    property color accent: Theme.colors.brand

    readonly property bool moneyStyle: hasAmount || Kit.isNairaText(valueText)
    horizontalPadding: 16
    verticalPadding: 16
    implicitWidth: 220
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        Rectangle {
            implicitWidth: 40; implicitHeight: 40
            radius: Theme.ext.radiusMd
            color: Kit.alpha(card.accent, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: card.icon; size: 20; color: card.accent }
        }
        Item { implicitHeight: 12 }
        KitText {
            Layout.fillWidth: true
            text: card.title
            textStyle: Theme.text.labelMedium
            weight: Font.DemiBold
            color: Theme.colors.textMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { implicitHeight: 4 }
        Loader {
            Layout.fillWidth: true
            sourceComponent: card.moneyStyle ? moneyValue : plainValue
        }
    }

    // The value in the money style, through PazunoMoney's fit; any other value as a title.
    Component {
        id: moneyValue
        PazunoMoney {
            objectName: "statValue"
            amount: card.amount
            figure: card.hasAmount ? Kit.naira(card.amount) : card.valueText
            textStyle: Theme.text.titleMedium
            fit: true
            // Drawn smaller, the figure stays centred on the line it was given.
            verticalAlignment: Text.AlignVCenter
            font.weight: Font.DemiBold
            font.letterSpacing: -0.5
            color: Theme.colors.textPrimary
        }
    }
    Component {
        id: plainValue
        KitText {
            objectName: "statValue"
            text: card.valueText
            textStyle: Theme.text.titleMedium
            weight: Font.ExtraBold
            font.letterSpacing: -0.5
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
