import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Workspace

// "/business/workspaces": the businesses of the account, to switch between, to choose
// the one opened at sign-in, and (for an owner with fewer than five) to add one.
FocusScope {
    id: screen
    objectName: "workspaceScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // Null once a business change has deleted it (this page is leaving then).
    readonly property WorkspaceController controller: Workspaces.controller()
    readonly property var workspaces: controller ? controller.workspaces : []
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property string errorMessage: controller ? controller.errorMessage : ""
    readonly property real readingWidth: width >= 1200 ? 960 : width >= 720 ? 800 : width >= 600 ? 640 : width

    function openCreate() {
        createDialog.open()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        PazunoAppBar {
            Layout.fillWidth: true
            title: qsTr("My businesses")
            canGoBack: Workspaces.canGoBack()
            onBackRequested: Workspaces.goBack()
            actions: [
                Component {
                    KitIconButton {
                        objectName: "refreshButton"
                        iconName: "refresh"
                        tooltip: qsTr("Refresh")
                        enabled: !screen.loading
                        onTapped: if (screen.controller) screen.controller.reload()
                    }
                }
            ]
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProgressArc {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                width: 36; height: 36
                strokeWidth: 3
                visible: screen.loading && screen.workspaces.length === 0
            }

            PazunoEmptyState {
                objectName: "emptyState"
                anchors.centerIn: parent
                width: Math.min(screen.readingWidth, parent.width) - 32
                visible: !screen.loading && screen.workspaces.length === 0
                compact: true
                icon: "store"
                error: screen.errorMessage !== ""
                title: screen.errorMessage === "" ? qsTr("No businesses yet")
                                                           : qsTr("Could not load your businesses")
                message: screen.errorMessage === "" ? qsTr("Your account is not part of any business yet.")
                                                             : screen.errorMessage
                hasAction: true
                actionLabel: qsTr("Try again")
                actionIcon: "refresh"
                onAction: if (screen.controller) screen.controller.reload()
            }

            ListView {
                id: list
                objectName: "workspaceList"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(screen.readingWidth, parent.width)
                visible: screen.workspaces.length > 0
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                ScrollBar.vertical: KitScrollBar {}
                spacing: 12
                topMargin: 16
                bottomMargin: 96  // the floating button covers no tile
                leftMargin: 16
                rightMargin: 16
                // The tiles take the focus themselves (Tab); the list never scrolls to a
                // "current" one, which would hide the introduction.
                currentIndex: -1
                keyNavigationEnabled: false
                model: screen.workspaces
                // Pulling the list down past its top reloads it.
                onDragEnded: if (contentY < -topMargin - 64) if (screen.controller) screen.controller.reload()
                header: Item {
                    width: list.width - 32
                    height: intro.implicitHeight + 16
                    ColumnLayout {
                        id: intro
                        objectName: "workspaceIntro"
                        width: parent.width
                        spacing: 8
                        ShellLockup {
                            objectName: "workspaceLockup"
                            size: 32
                            onDark: Theme.dark
                        }
                        KitText {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: Theme.colors.textSecondary
                            text: qsTr("Switch between the businesses you own or work in.") + " "
                                  + qsTr("Each business keeps its own inventory, sales and team.")
                        }
                    }
                }
                delegate: WorkspaceTile {
                    required property var modelData
                    width: list.width - 32
                    workspace: modelData
                    controller: screen.controller
                }
            }

            PazunoButton {
                objectName: "newBusinessButton"
                visible: screen.controller !== null && screen.controller.canCreateBusiness
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                width: implicitWidth
                buttonHeight: 52
                iconName: "add"
                label: qsTr("New business")
                onTapped: screen.openCreate()
            }
        }
    }

    CreateBusinessDialog {
        id: createDialog
        controller: screen.controller
    }
}
