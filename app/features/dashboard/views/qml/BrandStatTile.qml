import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A labelled figure with a tone: the icon in its tinted square, the label, and one value
// (the amount as hideable money when `isAmount`, else the count text). With an action it
// is a button (Tab reaches it; Enter or Space opens it). Give every tile of a grid the
// same height: BrandStatTileMetrics.tileHeight.
AbstractButton {
    id: tile
    property string label
    property string iconName: "chart"
    property bool isAmount: false
    property real amount: 0
    property string countText: ""
    // accent, ok, credit, danger, info or neutral.
    property string tone: "neutral"
    property bool actionable: false
    signal tapped()

    readonly property color toneColor: tone === "accent" ? Theme.colors.brand
        : tone === "ok" ? Theme.colors.success
        : tone === "credit" ? Theme.colors.warning
        : tone === "danger" ? Theme.colors.danger
        : tone === "info" ? Theme.colors.info : Theme.colors.textSecondary
    readonly property color toneBackground: tone === "ok" ? Theme.colors.successSoft
        : tone === "credit" ? Theme.colors.warningSoft
        : tone === "danger" ? Theme.colors.dangerSoft
        : tone === "info" ? Theme.colors.infoSoft : Kit.alpha(Theme.colors.brand, 0.12)

    implicitWidth: 200
    implicitHeight: metrics.tileHeight
    padding: 16
    focusPolicy: actionable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: actionable
    Accessible.role: actionable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label
    onClicked: if (actionable) tapped()
    Keys.onReturnPressed: if (actionable) tapped()
    Keys.onEnterPressed: if (actionable) tapped()

    BrandStatTileMetrics { id: metrics }

    background: Rectangle {
        radius: 18
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        clip: true
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: Theme.colors.textPrimary
            opacity: !tile.actionable ? 0 : tile.down ? 0.06 : tile.hovered ? 0.03 : 0
        }
        KitFocusRing { shown: tile.visualFocus; radius: 18; inset: -2 }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: tile.toneBackground
            PazunoIcon { anchors.centerIn: parent; name: tile.iconName; size: 20; color: tile.toneColor }
        }
        Item { implicitHeight: 12 }
        KitText {
            objectName: "tileLabel"
            Layout.fillWidth: true
            text: tile.label
            textStyle: Theme.text.labelMedium
            font.family: Theme.bodyFamily
            weight: Font.DemiBold
            color: Theme.colors.textMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { implicitHeight: 4 }
        PazunoMoney {
            objectName: "tileAmount"
            visible: tile.isAmount
            Layout.fillWidth: true
            amount: tile.amount
            hideable: true
            textStyle: Theme.text.titleMedium
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
            ellipsize: false
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            horizontalAlignment: Text.AlignLeft
        }
        KitText {
            objectName: "tileCount"
            visible: !tile.isAmount
            Layout.fillWidth: true
            text: tile.countText
            textStyle: Theme.text.titleMedium
            font.family: Theme.headingFamily
            size: 18
            weight: Font.Bold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { Layout.fillHeight: true }
    }
}
