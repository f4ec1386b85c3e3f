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
    // A row stops short of the scroll bar's gutter; its card pads its columns by 12, and
    // the four columns lie 12 apart. The header lines its columns up with the rows'.
    readonly property real gutter: 12
    readonly property real rowPadding: 12
    readonly property real columnSpacing: 12
    readonly property real actionsWidth: 96
    // The three flexible columns share what the fixed Actions column leaves, 3 : 2 : 2, in
    // whole pixels (a nested layout lays its items out on whole pixels, and a fraction
    // asked beyond them is squeezed away).
    readonly property real shareUnit:
        Math.floor(Math.max(0, width - gutter - 2 * rowPadding - 3 * columnSpacing - actionsWidth) / 7)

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
            anchors.leftMargin: table.rowPadding
            anchors.rightMargin: table.rowPadding + table.gutter
            spacing: table.columnSpacing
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
                Layout.preferredWidth: table.actionsWidth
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
            width: list.width - table.gutter
            member: modelData
            shareUnit: table.shareUnit
            padding: table.rowPadding
            columnSpacing: table.columnSpacing
            actionsWidth: table.actionsWidth
            selected: table.selectedUid !== "" && modelData.uidText === table.selectedUid
            onSelect: table.selectMember(modelData)
            onEdit: table.editMember(modelData)
            onRemove: table.removeMember(modelData)
            onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            required property int index
        }
    }
}
