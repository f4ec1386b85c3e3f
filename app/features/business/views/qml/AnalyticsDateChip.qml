import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// A tappable card with a calendar icon, its label above and the date below (5/3/2024).
AbstractButton {
    id: chip
    property string label
    property string dateText
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: label + " " + dateText
    padding: 12
    implicitHeight: contentItem.implicitHeight + 24
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    background: Rectangle {
        radius: Theme.ext.radiusMd
        color: chip.hovered ? Theme.colors.surfaceMuted : Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        KitFocusRing { shown: chip.visualFocus; radius: Theme.ext.radiusMd; inset: -2 }
    }
    // The icon at the left edge, the label and the date beside it, flush left.
    contentItem: Item {
        implicitWidth: badge.width + 10 + texts.implicitWidth
        implicitHeight: Math.max(badge.height, texts.implicitHeight)
        Rectangle {
            id: badge
            width: 34; height: 34; radius: 9
            anchors.verticalCenter: parent.verticalCenter
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: "calendar"; size: 18; color: Theme.colors.brand }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText { width: parent.width; text: chip.label; textStyle: Theme.text.labelSmall; color: Theme.colors.textMuted; elide: Text.ElideRight }
            KitText {
                objectName: "chipDate"
                width: parent.width
                text: chip.dateText
                textStyle: Theme.text.bodyLarge
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
        }
    }
}
