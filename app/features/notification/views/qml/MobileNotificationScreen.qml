import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// The narrow inbox: one list under the collapsing bar (a bell with the unread count,
// mark all read, settings), the unread-only chip and the day groups. A tap marks the
// notification read and opens it in a sheet as it was when tapped. Pull down to reload.
FocusScope {
    id: screen
    objectName: "mobileNotificationScreen"
    property NotificationController controller: null
    readonly property bool loading: controller !== null && controller.isLoading
    readonly property bool empty: controller === null || controller.isEmpty

    function open(row) {
        if (!row.read && row.id !== "" && controller) controller.markRead(row.id)
        PazunoSheets.showPazunoBottomSheet(screen, sheetContent, { notification: row })
    }

    Component {
        id: sheetContent
        Item {
            property var notification: ({})
            implicitHeight: Math.round(screen.Window.height * 0.7)
            NotificationDetailContent {
                anchors.fill: parent
                notification: parent.notification
            }
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    PazunoSliverAppBar {
        id: bar
        z: 2
        width: parent.width
        flickable: list
        pinned: false
        title: "Notifications"
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
        actions: screen.loading ? [] : [bellAction, markAllAction, settingsAction]
    }
    Component {
        id: bellAction
        Item {
            implicitWidth: 40
            implicitHeight: 40
            Accessible.role: Accessible.StaticText
            Accessible.name: (screen.controller ? screen.controller.unreadCount : 0) + " unread"
            PazunoIcon {
                anchors.centerIn: parent
                name: "bell"
                size: 26
                color: Theme.colors.textSecondary
            }
            Rectangle {
                objectName: "bellBadge"
                visible: screen.controller !== null && screen.controller.unreadCount > 0
                x: parent.width - width - 2
                y: 2
                height: 18
                width: Math.max(18, badgeText.implicitWidth + 10)
                radius: 9
                color: Theme.colors.brand
                Text {
                    id: badgeText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: screen.controller ? screen.controller.unreadCount : ""
                    font.family: Theme.bodyFamily
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: Theme.colors.onBrand
                }
            }
        }
    }
    Component {
        id: markAllAction
        KitIconButton {
            objectName: "markAllButton"
            visible: screen.controller !== null && screen.controller.unreadCount !== 0
            width: visible ? implicitWidth : 0
            iconName: "done_all"
            color: Theme.colors.brand
            tooltip: "Mark all as read"
            onTapped: if (screen.controller) screen.controller.markAllRead()
        }
    }
    Component {
        id: settingsAction
        KitIconButton {
            objectName: "settingsButton"
            iconName: "tune"
            color: Theme.colors.textSecondary
            tooltip: "Notification settings"
            onTapped: AppRouter.pushNamed("/notifications/settings")
        }
    }

    ListView {
        id: list
        objectName: "notificationList"
        anchors.fill: parent
        topMargin: 56
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: screen.loading || screen.empty || !screen.controller ? null : screen.controller.rows
        currentIndex: -1
        keyNavigationEnabled: false
        ScrollBar.vertical: KitScrollBar {}

        header: Column {
            width: list.width
            Item {
                visible: !screen.loading
                width: parent.width
                height: 52
                UnreadOnlyChip {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    controller: screen.controller
                    // Shift+Tab back from the first rows brings the top of the list back.
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtBeginning()
                }
            }
            Column {
                objectName: "inboxSkeleton"
                visible: screen.loading
                x: 12
                width: parent.width - 24
                topPadding: 8
                spacing: 12
                Repeater {
                    model: screen.loading ? 8 : 0
                    PazunoSkeletonCard { width: parent.width; height: 88 }
                }
            }
            NotificationsEmptyState {
                visible: !screen.loading && screen.empty
                width: parent.width
                height: visible ? Math.max(implicitHeight, list.height - 56 - 52) : 0
                controller: screen.controller
            }
        }
        delegate: Loader {
            id: rowLoader
            required property var row
            required property int index
            width: list.width
            sourceComponent: row.type === "header" ? headerRow : notificationRow
            Component {
                id: headerRow
                Item {
                    implicitHeight: 36
                    KitText {
                        x: 20
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 6
                        text: rowLoader.row.label
                        textStyle: Theme.text.labelMedium
                        weight: Font.DemiBold
                        color: Theme.colors.textMuted
                        Accessible.role: Accessible.Heading
                    }
                }
            }
            Component {
                id: notificationRow
                NotificationTile {
                    objectName: "notificationTile"
                    notification: rowLoader.row
                    onTapped: screen.open(rowLoader.row)
                    onFocusArrived: list.positionViewAtIndex(rowLoader.index, ListView.Contain)
                }
            }
        }
        footer: Column {
            width: list.width
            Item {
                visible: !screen.loading && !screen.empty && screen.controller !== null && screen.controller.hasMore
                width: parent.width
                height: visible ? 32 + 28 + 32 : 0
                ProgressArc {
                    objectName: "pagingSpinner"
                    anchors.centerIn: parent
                    width: 28; height: 28
                    strokeWidth: 2.5
                }
            }
            Item { width: 1; height: 100 }
        }
        onContentYChanged: if (screen.controller && !screen.empty)
            screen.controller.onScroll(contentY - originY, Math.max(0, contentHeight - height))
        // How far the list is pulled down past its top; at rest the list sits at
        // -topMargin (under the bar), which is no pull at all.
        readonly property real pulled: originY - topMargin - contentY
        onDragEnded: if (pulled > 64 && screen.controller) screen.controller.refresh()

        ProgressArc {
            objectName: "pullIndicator"
            visible: list.pulled > 24
            anchors.horizontalCenter: parent.horizontalCenter
            y: 64
            width: 28; height: 28
            strokeWidth: 2.5
        }
    }
}
