import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// One member seen by the shop owner: the plate (name, pills, phone, e-mail, when they
// joined, a shared account's note), "Transfer ownership" when they may receive it, what
// their role lets them do, and what they recorded lately. On its own page (standalone)
// it has its app bar; embedded beside the wide table its actions sit on the plate.
// The member's activity is asked for when the content is first shown and whenever it
// is given another member.
Item {
    id: content
    objectName: "teamMemberDetail"
    property TeamController controller
    property var member: ({})
    property bool standalone: false
    readonly property string uid: member && member.uidText ? member.uidText : ""
    // The controller holds one member's activity at a time: shown only when it is this one's.
    readonly property bool ownActivity: controller !== null && uid !== "" && controller.activityUid === uid
    readonly property var activity: ownActivity ? controller.selectedActivity : null
    readonly property bool activityLoading: ownActivity && controller.activityLoading
    readonly property string activityError: ownActivity ? controller.activityError : ""
    readonly property real columnWidth: width >= 1200 ? 960 : width >= 720 ? 800 : width >= 600 ? 640 : width

    // Not asked again while the selection's own load of this member is under way.
    function fetchActivity() {
        if (!controller || uid === "") return
        if (controller.activityLoading && controller.activityUid === uid) return
        controller.loadActivity(uid)
    }
    onUidChanged: Qt.callLater(fetchActivity)
    Component.onCompleted: Qt.callLater(fetchActivity)

    function edit() { TeamActions.openMemberDialog(content, member) }
    function remove() { TeamActions.confirmRemoveFromDetail(content, controller, member) }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: content.standalone ? bar.height : 0
        contentWidth: width
        contentHeight: Math.max(height + 1, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(content.columnWidth, scroller.width) - 32
            spacing: 12

            // ---- the plate
            PazunoPlate {
                id: plate
                objectName: "memberPlate"
                Layout.fillWidth: true
                padding: 20
                title: content.member.fullName || ""
                trailing: Component {
                    RowLayout {
                        spacing: 4
                        KitIconButton {
                            objectName: "plateEditButton"
                            visible: !content.standalone
                            iconName: "edit"
                            color: Theme.colors.onPlate
                            tooltip: "Edit team member"
                            focusPolicy: Qt.StrongFocus
                            onTapped: content.edit()
                        }
                        KitIconButton {
                            objectName: "plateRemoveButton"
                            visible: !content.standalone && content.member.mayManage === true
                            iconName: "delete"
                            color: Theme.colors.onPlate
                            tooltip: "Remove team member"
                            focusPolicy: Qt.StrongFocus
                            onTapped: content.remove()
                        }
                        TeamAvatar {
                            Layout.leftMargin: 4
                            name: content.member.fullName || ""
                            avatarRadius: 24
                            emphasis: true
                        }
                    }
                }
                body: Component {
                    ColumnLayout {
                        spacing: 12
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            TeamRolePill { objectName: "plateRolePill"; role: content.member.role; emphasis: true }
                            TeamStatusPill { active: content.member.isActive !== false }
                            TeamSharedPill { visible: content.member.isHomeBusiness === false }
                        }
                        TeamInfoRow {
                            objectName: "phoneRow"
                            Layout.fillWidth: true
                            iconName: "phone"; label: "Phone"
                            value: content.member.phoneText ? content.member.phoneText : "-"
                        }
                        TeamInfoRow {
                            objectName: "emailRow"
                            Layout.fillWidth: true
                            iconName: "mail"; label: "Email"
                            value: content.member.emailText ? content.member.emailText : "-"
                        }
                        TeamInfoRow {
                            objectName: "joinedRow"
                            visible: (content.member.createdAtText || "") !== ""
                            Layout.fillWidth: true
                            iconName: "calendar"; label: "Joined"
                            value: content.member.createdAtText || ""
                        }
                        TeamInfoRow {
                            objectName: "accessRow"
                            visible: content.member.isHomeBusiness === false
                            Layout.fillWidth: true
                            iconName: "hub"; label: "Access"
                            value: "Shared account. Their role is set for each shop."
                        }
                    }
                }
                // In the dark theme the plate would melt into the page: a 1-pixel outline.
                Rectangle {
                    anchors.fill: parent
                    visible: Theme.dark
                    color: "transparent"
                    radius: 18
                    border.width: 1
                    border.color: Theme.colors.border
                }
            }

            PazunoButton {
                objectName: "transferButton"
                visible: content.member.mayReceiveOwnership === true
                outlined: true
                buttonHeight: 44
                iconName: "swap"
                label: "Transfer ownership"
                onTapped: TeamActions.confirmTransfer(content, content.controller, content.member)
            }

            // ---- what the role lets them do
            TeamSectionTitle { Layout.topMargin: 12; text: "What they can do" }
            Flow {
                id: grid
                objectName: "accessGrid"
                Layout.fillWidth: true
                spacing: 10
                readonly property int columns: Math.max(1, Math.ceil((width + spacing) / (280 + spacing)))
                // In whole pixels: a fraction summed back up can come out past the width,
                // and the Flow would wrap the row's last tile.
                readonly property real tileWidth: Math.floor((width - (columns - 1) * spacing) / columns)
                Repeater {
                    model: content.member.access || []
                    TeamAccessCard {
                        required property var modelData
                        width: grid.tileWidth
                        height: 72
                        area: modelData.area
                        allowed: modelData.allowed
                    }
                }
            }

            // ---- what they recorded lately
            TeamSectionTitle { Layout.topMargin: 12; text: "Recent activity" }
            Item {
                Layout.fillWidth: true
                implicitHeight: 200
                visible: content.activityLoading
                ProgressArc {
                    objectName: "activityLoading"
                    anchors.centerIn: parent
                    width: 32; height: 32
                    strokeWidth: 3
                }
            }
            PazunoEmptyState {
                objectName: "noActivity"
                Layout.fillWidth: true
                // As tall as what it shows (the title, the message, "Try again"), 220 at least.
                Layout.minimumHeight: 220
                visible: !content.activityLoading && !content.activity
                compact: true
                // Activity that failed to load is not an empty history: it says so and
                // offers to load it again.
                error: content.activityError !== ""
                icon: error ? "refresh" : "history"
                title: error ? "Could not load their activity" : "No activity yet"
                // The failure's own words under the title, unless they only say the title
                // again (the fallback "Could not load their activity. Try again.").
                message: !error ? "Sales and debts this team member records will show here."
                       : content.activityError.startsWith(title) ? "" : content.activityError
                hasAction: error
                actionIcon: "refresh"
                onAction: content.fetchActivity()
            }
            ColumnLayout {
                objectName: "activityFigures"
                Layout.fillWidth: true
                spacing: 12
                visible: !content.activityLoading && !!content.activity
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    PazunoStatCard {
                        objectName: "salesCountCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: "Sales"
                        valueText: content.activity ? String(content.activity.salesCount) : "0"
                        icon: "shopping_bag"
                    }
                    PazunoStatCard {
                        objectName: "salesTotalCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: "Sales total"
                        hasAmount: true
                        amount: content.activity ? content.activity.salesTotal : 0
                        icon: "payments"
                        accent: Theme.colors.brand
                    }
                }
                PazunoStatCard {
                    objectName: "debtsCard"
                    Layout.fillWidth: true
                    title: "Debts recorded"
                    valueText: content.activity ? String(content.activity.debtsRecorded) : "0"
                    icon: "wallet"
                    accent: content.activity && content.activity.debtsRecorded > 0 ? Theme.colors.warning
                                                                                    : Theme.colors.brand
                }
                KitText {
                    visible: !!content.activity && content.activity.items.length > 0
                    Layout.topMargin: 4
                    text: "Latest records"
                    textStyle: Theme.text.titleSmall
                    font.family: Theme.headingFamily
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                Repeater {
                    model: content.activity ? content.activity.items : []
                    TeamActivityRow {
                        required property var modelData
                        Layout.fillWidth: true
                        item: modelData
                    }
                }
            }
        }
    }

    PazunoSliverAppBar {
        id: bar
        visible: content.standalone
        height: content.standalone ? implicitHeight : 0
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: scroller
        pinned: true
        floating: true
        snap: true
        title: content.member.fullName || ""
        canGoBack: TeamScreens.canGoBack()
        onBackRequested: TeamScreens.goBack()
        actions: [
            Component {
                KitIconButton {
                    id: editAction
                    objectName: "barEditButton"
                    iconName: "edit"
                    color: Theme.colors.onBrand
                    tooltip: "Edit team member"
                    focusPolicy: Qt.StrongFocus
                    background: Rectangle {
                        radius: width / 2
                        color: Theme.colors.brand
                        KitFocusRing { shown: editAction.visualFocus; inset: -3; radius: width / 2 + 3 }
                    }
                    onTapped: content.edit()
                }
            },
            Component {
                KitIconButton {
                    objectName: "barRemoveButton"
                    visible: content.member.mayManage === true
                    iconName: "delete"
                    color: Theme.colors.danger
                    tooltip: "Remove team member"
                    focusPolicy: Qt.StrongFocus
                    onTapped: content.remove()
                }
            }
        ]
    }
}
