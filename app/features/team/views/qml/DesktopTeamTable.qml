import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Team

// The wide list of members: a header row over the scrolling rows (6 apart, the scroll
// bar always shown). Each row selects, edits or removes its member through the actions.
ColumnLayout {
    id: table
    property var members: []
    property string selectedUid: ""
    signal selectMember(var member)
    signal editMember(var member)
    signal removeMember(var member)

    spacing: 8
    // The three flexible columns share what the fixed Actions column leaves, 3 : 2 : 2.
    readonly property real shareUnit: Math.max(0, width - 32 - 96 - 36) / 7

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 40
        radius: 10
        color: Theme.colors.surfaceMuted
        Rectangle {
            anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.border
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            spacing: 12
            Repeater {
                model: [{ text: "Team member", share: 3 }, { text: "Role and status", share: 2 },
                        { text: "Access", share: 2 }]
                KitText {
                    required property var modelData
                    Layout.preferredWidth: table.shareUnit * modelData.share
                    text: modelData.text
                    textStyle: Theme.text.labelMedium
                    weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
            }
            KitText {
                Layout.preferredWidth: 96
                horizontalAlignment: Text.AlignRight
                text: "Actions"
                textStyle: Theme.text.labelMedium
                weight: Font.DemiBold
                color: Theme.colors.textSecondary
            }
        }
    }
    ListView {
        id: list
        objectName: "teamTable"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 6
        model: table.members
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        currentIndex: -1
        ScrollBar.vertical: KitScrollBar { policy: ScrollBar.AlwaysOn }
        delegate: DesktopTeamRow {
            required property var modelData
            objectName: "teamRow_" + modelData.uidText
            width: list.width - 12
            member: modelData
            shareUnit: table.shareUnit
            selected: table.selectedUid !== "" && modelData.uidText === table.selectedUid
            onSelect: table.selectMember(modelData)
            onEdit: table.editMember(modelData)
            onRemove: table.removeMember(modelData)
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            required property int index
        }
    }
}
