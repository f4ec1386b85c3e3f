import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The pill that says online, syncing, offline or sync error. syncState: 0 online,
// 1 syncing, 2 offline, 3 error; label: the state's default label when empty.
Rectangle {
    id: chip
    property int syncState: 0
    property string label: ""
    // The widest the label may be before it is cut with an ellipsis.
    property real maximumLabelWidth: 400

    readonly property string shownLabel: label !== "" ? label : defaultLabel(syncState)
    function defaultLabel(s) {
        switch (s) {
        case 1: return Kit.tr("Syncing", "Ana daidaitawa")
        case 2: return Kit.tr("Offline", "Ba a kan layi")
        case 3: return Kit.tr("Sync error", "Kuskuren daidaitawa")
        default: return Kit.tr("Online", "A kan layi")
        }
    }

    readonly property color background: syncState === 1 ? Theme.colors.syncingChipBackground
        : syncState === 2 ? Theme.colors.offlineChipBackground
        : syncState === 3 ? Theme.colors.errorChipBackground : Theme.colors.onlineChipBackground
    readonly property color foreground: syncState === 1 ? Theme.colors.syncingChipForeground
        : syncState === 2 ? Theme.colors.offlineChipForeground
        : syncState === 3 ? Theme.colors.errorChipForeground : Theme.colors.onlineChipForeground

    radius: 999
    color: background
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
            color: chip.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "chipLabel"
            width: Math.min(implicitWidth, chip.maximumLabelWidth)
            text: chip.shownLabel
            textStyle: Theme.text.labelMedium
            weight: Font.DemiBold
            color: chip.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
