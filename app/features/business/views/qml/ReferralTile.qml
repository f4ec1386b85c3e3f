import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One referred business: its initial in a tinted circle, the name, when it joined and
// converted, "Flagged for review" for a flagged one, and the status pill.
RowLayout {
    id: tile
    required property var item
    required property color tone
    spacing: 12
    Rectangle {
        implicitWidth: 40; implicitHeight: 40; radius: 20
        color: Kit.alpha(tile.tone, 0.12)
        KitText { anchors.centerIn: parent; text: tile.item.initial; weight: Font.Bold; color: tile.tone }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        KitText { Layout.fillWidth: true; text: tile.item.name; weight: Font.DemiBold; color: Theme.colors.textPrimary; elide: Text.ElideRight }
        KitText {
            visible: tile.item.joined !== ""
            text: "Joined " + tile.item.joined
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
        }
        KitText {
            visible: tile.item.converted !== ""
            text: "Converted " + tile.item.converted
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textSecondary
        }
        KitText {
            visible: tile.item.flagged
            text: "Flagged for review"
            textStyle: Theme.text.bodySmall
            weight: Font.DemiBold
            color: Theme.colors.danger
        }
    }
    StatusPill { label: tile.item.status; tone: tile.tone }
}
