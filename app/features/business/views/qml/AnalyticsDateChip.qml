import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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
    contentItem: RowLayout {
        spacing: 10
        Rectangle {
            implicitWidth: 34; implicitHeight: 34; radius: 9
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: "calendar"; size: 18; color: Theme.colors.brand }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText { text: chip.label; textStyle: Theme.text.labelSmall; color: Theme.colors.textMuted }
            KitText {
                objectName: "chipDate"
                text: chip.dateText
                textStyle: Theme.text.bodyLarge
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
    }
}
