import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// The narrow team page: the app bar with "Add team member", the search, then the member
// cards; a card opens the member's own page.
Rectangle {
    id: screen
    objectName: "mobileTeamScreen"
    required property TeamController controller
    readonly property var members: controller ? controller.members : []
    readonly property var filtered: controller ? controller.filteredMembers : []
    readonly property string listCase: !controller ? "loading"
        : controller.isLoading && members.length === 0 ? "loading"
        : members.length === 0 && controller.errorMessage !== "" ? "error"
        : filtered.length > 0 ? "list" : "empty"
    readonly property bool searching: search.text.trim() !== ""
    color: Theme.colors.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        PazunoAppBar {
            Layout.fillWidth: true
            title: "Team"
            canGoBack: TeamScreens.canGoBack()
            onBackRequested: TeamScreens.goBack()
            actions: [
                Component {
                    KitIconButton {
                        id: addButton
                        objectName: "addMemberButton"
                        iconName: "person_add"
                        color: Theme.colors.onBrand
                        tooltip: "Add team member"
                        focusPolicy: Qt.StrongFocus
                        background: Rectangle {
                            radius: width / 2
                            color: Theme.colors.brand
                            KitFocusRing { shown: addButton.visualFocus; inset: -3; radius: width / 2 + 3 }
                        }
                        onTapped: TeamActions.openMemberDialog(screen, null)
                    }
                }
            ]
        }
        TeamSearchField {
            id: search
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            controller: screen.controller
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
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
            ListView {
                id: list
                objectName: "teamCards"
                anchors.fill: parent
                visible: screen.listCase === "list"
                clip: true
                spacing: 8
                topMargin: 8
                bottomMargin: 24
                leftMargin: 16
                rightMargin: 16
                model: screen.filtered
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                currentIndex: -1
                delegate: MobileTeamCard {
                    required property var modelData
                    required property int index
                    objectName: "teamCard_" + modelData.uidText
                    width: list.width - 32
                    member: modelData
                    onOpen: TeamScreens.openMember(modelData)
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                }
            }
            PazunoEmptyState {
                objectName: "teamEmpty"
                anchors.fill: parent
                visible: screen.listCase === "empty"
                compact: true
                icon: "group"
                title: screen.searching ? "No matching team members" : "No team members yet"
                message: screen.searching ? "Try a different name, phone number or role."
                                          : "Add a salesperson to share the work."
                hasAction: true
                actionLabel: "Add team member"
                actionIcon: "person_add"
                onAction: TeamActions.openMemberDialog(screen, null)
            }
        }
    }
}
