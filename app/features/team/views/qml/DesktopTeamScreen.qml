import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// The wide team page: the header (back, title, the four counts unless the list failed to
// load, "Add team member"; the search and the role filter), then the members table beside
// the selected member's detail, 6 : 5, except that the list takes the room its table needs
// (DesktopTeamTable.neededWidth) from the detail for as long as the detail keeps
// `detailMinimum`. With nobody selected, the first listed member is selected after the frame.
Rectangle {
    id: screen
    objectName: "desktopTeamScreen"
    required property TeamController controller
    readonly property var members: controller ? controller.members : []
    readonly property var filtered: controller ? controller.filteredMembers : []
    readonly property var metrics: controller ? controller.metrics : ({})
    readonly property bool filtering: search.text !== "" || (controller !== null && controller.roleFilter !== "all")
    // What the list area shows, the first that applies.
    readonly property string listCase: !controller ? "loading"
        : controller.isLoading && members.length === 0 ? "loading"
        : members.length === 0 && controller.errorMessage !== "" ? "error"
        : filtered.length > 0 ? "table" : "empty"
    // The counts share the title's row from this width; below it they get a row of their own.
    readonly property bool roomyHeader: width >= 1180
    // The counts are of a list that loaded: none while it failed (they would read 0), "—"
    // while it loads.
    readonly property bool showsMetrics: listCase !== "error"
    // The narrowest the member detail gets when the table asks for more than its share.
    readonly property real detailMinimum: 360
    color: Theme.colors.background

    function autoSelect() {
        if (!controller || controller.hasSelection || filtered.length === 0) return
        const seen = filtered
        Qt.callLater(function () {
            if (screen.controller && !screen.controller.hasSelection && seen.length > 0)
                screen.controller.select(seen[0].uidText)
        })
    }
    onFilteredChanged: autoSelect()
    Connections {
        target: screen.controller
        function onSelectedMemberChanged() { screen.autoSelect() }
    }
    Component.onCompleted: autoSelect()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 40
            color: Theme.colors.background
            Rectangle {
                anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.border
            }
            ColumnLayout {
                id: header
                anchors.left: parent.left; anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 24; anchors.rightMargin: 24
                spacing: 16
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    KitIconButton {
                        objectName: "backButton"
                        visible: TeamScreens.canGoBack()
                        iconName: "arrow_back"
                        tooltip: "Back"
                        focusPolicy: Qt.StrongFocus
                        onTapped: TeamScreens.goBack()
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        KitText {
                            objectName: "teamTitle"
                            text: "Team"
                            textStyle: Theme.text.headlineSmall
                            font.family: Theme.headingFamily
                            weight: Font.Bold
                            font.letterSpacing: -0.5
                            color: Theme.colors.textPrimary
                        }
                        KitText {
                            Layout.fillWidth: true
                            text: "Roles, access and sales for each team member."
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                        }
                    }
                    Loader {
                        active: screen.roomyHeader && screen.showsMetrics
                        visible: active
                        sourceComponent: TeamMetrics { metrics: screen.metrics; known: screen.listCase !== "loading" }
                    }
                    PazunoButton {
                        objectName: "addMemberButton"
                        Layout.fillWidth: false
                        Layout.leftMargin: 12  // 24 from the counts
                        implicitWidth: 200
                        buttonHeight: 44
                        iconName: "person_add"
                        label: "Add team member"
                        onTapped: TeamActions.openMemberDialog(screen, null)
                    }
                }
                Loader {
                    active: !screen.roomyHeader && screen.showsMetrics
                    visible: active
                    sourceComponent: TeamMetrics { metrics: screen.metrics; known: screen.listCase !== "loading" }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    TeamSearchField {
                        id: search
                        Layout.fillWidth: true
                        controller: screen.controller
                        Component.onCompleted: input.forceActiveFocus()
                    }
                    TeamRoleFilter {
                        Layout.preferredWidth: 220
                        Layout.alignment: Qt.AlignBottom
                        controller: screen.controller
                    }
                }
            }
        }

        // ---- body: the list area and the detail area, 6 : 5 where the table has its room
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real listShare: (width - 1) * 6 / 11
            // The table's need with its margins (24 left, 12 right).
            readonly property real listNeed: table.neededWidth + 36
            Item {
                id: listArea
                x: 0
                width: Math.round(Math.max(body.listShare,
                                           Math.min(body.listNeed, body.width - 1 - screen.detailMinimum)))
                height: parent.height
                ProgressArc {
                    objectName: "teamLoading"
                    anchors.centerIn: parent
                    width: 36; height: 36
                    strokeWidth: 3
                    visible: screen.listCase === "loading"
                }
                PazunoEmptyState {
                    objectName: "teamError"
                    anchors.fill: parent
                    visible: screen.listCase === "error"
                    compact: true
                    error: true
                    icon: "cloud_off"
                    title: "Could not load your team"
                    message: screen.controller ? screen.controller.errorMessage : ""
                    hasAction: true
                    actionLabel: "Try again"
                    actionIcon: "refresh"
                    onAction: screen.controller.reload()
                }
                DesktopTeamTable {
                    id: table
                    anchors.fill: parent
                    anchors.margins: 24
                    anchors.rightMargin: 12
                    visible: screen.listCase === "table"
                    members: screen.filtered
                    measuredMembers: screen.members
                    selectedUid: screen.controller && screen.controller.selectedMember
                                 ? screen.controller.selectedMember.uidText : ""
                    onSelectMember: (member) => screen.controller.select(member.uidText)
                    onEditMember: (member) => TeamActions.openMemberDialog(screen, member)
                    onRemoveMember: (member) => TeamActions.confirmRemoveFromTable(screen, screen.controller, member)
                }
                PazunoEmptyState {
                    objectName: "teamEmpty"
                    anchors.fill: parent
                    visible: screen.listCase === "empty"
                    compact: true
                    icon: "group_off"
                    title: screen.filtering ? "No matching team members" : "No team members yet"
                    message: screen.filtering ? "Try a different name or role filter."
                                              : "Add a salesperson to share the work."
                }
            }
            Rectangle {
                x: listArea.width
                width: 1
                height: parent.height
                color: Theme.colors.border
            }
            Item {
                objectName: "memberDetailArea"
                x: listArea.width + 1
                width: parent.width - x
                height: parent.height
                PazunoEmptyState {
                    objectName: "selectMemberHint"
                    anchors.fill: parent
                    visible: !screen.controller || !screen.controller.hasSelection
                    compact: true
                    icon: "touch"
                    title: "Select a team member"
                    message: "Pick someone from the list to see their access and sales."
                }
                Loader {
                    anchors.fill: parent
                    active: screen.controller !== null && screen.controller.hasSelection
                    sourceComponent: TeamMemberDetailContent {
                        controller: screen.controller
                        member: screen.controller.selectedMember
                        standalone: false
                    }
                }
            }
        }
    }
}
