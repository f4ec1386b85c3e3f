import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// The "Unread only" filter chip: selected exactly while the filter is on; choosing it in
// either state switches the filter (and reloads the first page).
AbstractButton {
    id: chip
    objectName: "unreadOnlyChip"
    property NotificationController controller: null
    readonly property bool selected: controller !== null && controller.unreadOnly

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 28
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: "Unread only"
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: if (controller) controller.toggleUnreadFilter()

    background: Rectangle {
        radius: Theme.ext.radiusPill
        color: chip.selected ? Theme.colors.successSoft : Kit.alpha(Theme.colors.brand, 0.06)
        border.width: 1
        border.color: chip.selected ? Theme.colors.brand : Theme.colors.border
        KitFocusRing { shown: chip.visualFocus; radius: Theme.ext.radiusPill; inset: -3 }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            PazunoIcon {
                visible: chip.selected
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 16
                color: Theme.colors.success
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Unread only"
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: chip.selected ? Theme.colors.success : Theme.colors.textSecondary
            }
        }
    }
}
