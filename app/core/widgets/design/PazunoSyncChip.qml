import QtQuick
import Pazuno.Design

// The pill that says online, syncing, offline or sync error. syncState: 0 online,
// 1 syncing, 2 offline, 3 error; label: the state's default label when empty.
Rectangle {
    id: chip
    property int syncState: 0
    property string label: ""

    readonly property string shownLabel: label !== "" ? label : defaultLabel(syncState)
    function defaultLabel(s) {
        switch (s) {
        case 1: return KitStyle.tr("Syncing", "Ana daidaitawa")
        case 2: return KitStyle.tr("Offline", "Ba a kan layi")
        case 3: return KitStyle.tr("Sync error", "Kuskuren daidaitawa")
        default: return KitStyle.tr("Online", "A kan layi")
        }
    }

    radius: 999
    color: KitStyle.chipBackground(syncState)
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    Accessible.name: shownLabel
    Accessible.role: Accessible.StaticText

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            width: 8; height: 8; radius: 4
            color: KitStyle.chipForeground(chip.syncState)
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "chipLabel"
            width: Math.min(implicitWidth, Math.max(0, chip.width - 34))
            text: chip.shownLabel
            textStyle: Theme.text.labelMedium
            weight: Font.DemiBold
            color: KitStyle.chipForeground(chip.syncState)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
