import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Team

// The wide list of members: a header row over the scrolling rows (6 apart, the scroll
// bar always shown). Each row selects, edits or removes its member through the actions.
// The member column is given the room its names and e-mails need (measured off screen,
// up to a cap) before the columns share what is left; `neededWidth` tells the page what
// the table needs so that no name or e-mail of usual length ends in "…".
ColumnLayout {
    id: table
    property var members: []
    // The members whose texts set the columns' needs: the whole team, so that the columns
    // keep their widths while a search narrows the list.
    property var measuredMembers: members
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
    readonly property real fixedWidth: gutter + 2 * rowPadding + 3 * columnSpacing + actionsWidth
    // Before the name: the selection bar, the avatar and their gaps (see DesktopTeamRow).
    readonly property real memberLead: 3 + 10 + 36 + 10
    // A name or e-mail wider than this ends in "…" rather than crowding the other columns.
    readonly property real textCap: 260
    // What each column needs, in whole pixels: the widest name or e-mail (capped), the
    // widest pill (the pills wrap under each other), and the access squares three over two
    // at full size. The squares never get less than three over two at their smallest.
    readonly property var needs: [
        Math.ceil(memberLead + Math.min(textCap, probes.widestText)),
        Math.ceil(probes.widestPill),
        3 * 24 + 2 * 4
    ]
    readonly property real accessMinimum: 3 * 18 + 2 * 4
    readonly property real neededWidth: fixedWidth + needs[0] + needs[1] + needs[2]
    // The three columns' widths, in whole pixels (a nested layout lays its items out on
    // whole pixels, and a fraction asked beyond them is squeezed away).
    readonly property var columnWidths: shareColumns(Math.max(0, width - fixedWidth))

    // Shares `room` among the columns 3 : 2 : 2, none below its need: a column whose share
    // falls short of its need is given its need and the others share the rest. Where the
    // needs do not all fit, the member column takes what the other two need leave (at
    // least its share), and the other two share the remainder by their needs (the pills
    // then end in "…").
    function shareColumns(room) {
        const parts = [3, 2, 2]
        if (room < needs[0] + needs[1] + needs[2]) {
            const first = Math.floor(Math.max(room * 3 / 7, room - needs[1] - needs[2]))
            const rest = room - first
            const third = Math.floor(Math.min(needs[2],
                Math.max(accessMinimum, rest * needs[2] / (needs[1] + needs[2]))))
            return [first, Math.max(0, rest - third), third]
        }
        const fixed = [false, false, false]
        let unit = 0
        for (let round = 0; round < 3; ++round) {
            let free = room, freeParts = 0
            for (let i = 0; i < 3; ++i) {
                if (fixed[i]) free -= needs[i]
                else freeParts += parts[i]
            }
            unit = free / freeParts
            let changed = false
            for (let i = 0; i < 3; ++i) {
                if (!fixed[i] && parts[i] * unit < needs[i]) {
                    fixed[i] = true
                    changed = true
                }
            }
            if (!changed) break
        }
        return [0, 1, 2].map(i => Math.floor(fixed[i] ? needs[i] : parts[i] * unit))
    }

    // The members' names, e-mails and pills as the rows draw them, never shown: their
    // widths are the columns' needs.
    Item {
        id: probes
        visible: false
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0
        readonly property real widestText: widest("textWidth")
        readonly property real widestPill: widest("pillWidth")
        function widest(measure) {
            let most = 0
            for (let i = 0; i < children.length; ++i) {
                const width = children[i][measure]
                if (width !== undefined) most = Math.max(most, width)
            }
            return most
        }
        Repeater {
            model: table.measuredMembers
            Item {
                required property var modelData
                readonly property real textWidth: Math.max(name.implicitWidth, email.implicitWidth)
                readonly property real pillWidth: Math.max(role.implicitWidth, status.implicitWidth)
                KitText {
                    id: name
                    text: modelData.fullName
                    textStyle: Theme.text.titleSmall
                    font.family: Theme.headingFamily
                    weight: Font.Bold
                }
                KitText {
                    id: email
                    text: modelData.emailText
                    textStyle: Theme.text.bodySmall
                    lineHeight: 1
                }
                TeamRolePill { id: role; role: modelData.role }
                TeamStatusPill { id: status; active: modelData.isActive }
            }
        }
    }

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
                model: ["Team member", "Role and status", "Access"]
                KitText {
                    required property string modelData
                    required property int index
                    Layout.preferredWidth: table.columnWidths[index]
                    text: modelData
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
            nameWidth: table.columnWidths[0]
            roleWidth: table.columnWidths[1]
            accessWidth: table.columnWidths[2]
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
