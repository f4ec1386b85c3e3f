import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One area in "What they can do": its icon on a rounded square, its name, and a filled
// check (allowed) or an outlined minus (not allowed).
PazunoCard {
    id: card
    property string area
    property bool allowed: false
    padding: 12
    semanticsLabel: area + ": " + (allowed ? "allowed" : "not allowed")
    RowLayout {
        anchors.fill: parent
        spacing: 10
        Rectangle {
            implicitWidth: 32; implicitHeight: 32
            radius: 10
            color: card.allowed ? Theme.colors.successSoft : Theme.colors.border
            PazunoIcon {
                anchors.centerIn: parent
                name: TeamAreas.icon(card.area)
                size: 18
                color: card.allowed ? Theme.colors.brand : Theme.colors.textMuted
            }
        }
        KitText {
            Layout.fillWidth: true
            text: card.area
            textStyle: Theme.text.bodyMedium
            lineHeight: 1  // one line, centred on its glyphs
            weight: Font.DemiBold
            color: card.allowed ? Theme.colors.textPrimary : Theme.colors.textSecondary
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: card.allowed ? "allowedMark" : "notAllowedMark"
            implicitWidth: 22; implicitHeight: 22
            radius: 11
            color: card.allowed ? Theme.colors.success : "transparent"
            border.width: card.allowed ? 0 : 1.5
            border.color: Theme.colors.textMuted
            PazunoIcon {
                anchors.centerIn: parent
                name: card.allowed ? "check" : "minus"
                size: 14
                strokeWidth: 2.5
                color: card.allowed ? Theme.colors.onBrand : Theme.colors.textMuted
            }
        }
    }
}
