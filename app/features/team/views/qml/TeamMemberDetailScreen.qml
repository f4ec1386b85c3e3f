import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Team

// "/team/:id": the member handed over by the list (or only the id, from a link). The
// list's copy wins once it has one, so edits made here show at once; while nobody has
// the member the page waits for the controller's load, then says it was not found (with
// the way back to the team list).
FocusScope {
    id: screen
    objectName: "teamMemberScreen"
    property var route: ({})
    readonly property TeamController controller: TeamScreens.controller()

    TeamMemberPage {
        id: page
        routeExtra: screen.route ? screen.route.extra : undefined
        routeId: screen.route && screen.route.params && screen.route.params.id ? screen.route.params.id : ""
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: page.state !== "found"
        PazunoAppBar {
            Layout.fillWidth: true
            title: "Team member"
            canGoBack: TeamScreens.canGoBack()
            onBackRequested: TeamScreens.goBack()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ProgressArc {
                objectName: "memberLoading"
                anchors.centerIn: parent
                width: 36; height: 36
                strokeWidth: 3
                visible: page.state === "loading"
            }
            PazunoEmptyState {
                objectName: "memberNotFound"
                anchors.fill: parent
                visible: page.state === "notFound"
                icon: "person_off"
                title: "Team member not found"
                message: "We could not find this team member. Go back and pick them from the list."
                hasAction: true
                actionLabel: "Back to team"
                actionIcon: "arrow_back"
                onAction: TeamScreens.backToTeam()
            }
        }
    }
    Loader {
        anchors.fill: parent
        focus: true
        active: page.state === "found"
        sourceComponent: TeamMemberDetailContent {
            controller: screen.controller
            member: page.member
            standalone: true
        }
    }
}
