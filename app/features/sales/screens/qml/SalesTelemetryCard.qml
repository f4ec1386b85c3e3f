import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One figure of the sales overview: the icon in a tinted square, the figure (money, or
// the value text), the label in small muted text; 160 to 220 wide.
Rectangle {
    id: card
    property string label: ""
    property string value: ""
    property bool isMoney: false
    property real amount: 0
    property string icon: "chart"
    property color accent: Theme.colors.brand

    width: 180
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Theme.colors.surface
    border.color: Theme.colors.border
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 10
        Rectangle {
            width: 36; height: 36; radius: 10
            color: Kit.alpha(card.accent, 0.14)
            PazunoIcon { anchors.centerIn: parent; name: card.icon; size: 20; color: card.accent }
        }
        PazunoMoney {
            visible: card.isMoney
            Layout.fillWidth: true
            objectName: "telemetryAmount"
            amount: card.amount
            textStyle: Theme.text.titleLarge
            // Smaller down to its readable size, then on two lines: never cut nor tiny.
            fit: true
        }
        KitText {
            visible: !card.isMoney
            objectName: "telemetryValue"
            Layout.fillWidth: true
            text: card.value
            textStyle: Theme.text.headlineSmall
            weight: Font.Bold
            color: Theme.colors.textPrimary
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
        KitText {
            objectName: "telemetryLabel"
            text: card.label
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
        }
    }
}
