import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// In place of the figures for anyone but a shop admin: a lock in a soft brand circle,
// "For admins only" and who to ask. No action.
Item {
    id: overlay
    objectName: "analyticsAdminLock"
    implicitWidth: 420
    implicitHeight: card.implicitHeight + 48
    PazunoCard {
        id: card
        anchors.centerIn: parent
        width: Math.min(440, overlay.width - 32)
        padding: 32
        implicitHeight: column.implicitHeight + 2 * padding
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96; implicitHeight: 96; radius: 48
                color: Kit.alpha(Theme.colors.brand, 0.12)
                PazunoIcon { anchors.centerIn: parent; name: "lock"; size: 56; color: Theme.colors.brand }
            }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "For admins only"
                textStyle: Theme.text.titleLarge
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Only shop admins can see these figures. Ask your shop owner for access."
                textStyle: Theme.text.bodyMedium
                color: Theme.colors.textMuted
            }
        }
    }
}
