import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// The wide inbox: the list pane (header with the unread badge, refresh, mark-all and
// settings; the unread-only chip; the day-grouped list) beside the selected
// notification. F5 / Ctrl+R, the refresh button and a pull reload the list and the count
// as one refresh. With nothing selected, the first notification is selected (and marked
// read) once the list is drawn.
DesktopRefreshScope {
    id: screen
    objectName: "desktopNotificationScreen"
    property NotificationController controller: null
    readonly property bool loading: controller !== null && controller.isLoading
    readonly property bool empty: controller === null || controller.isEmpty

    refreshAction: function () {
        return new Promise(function (resolve) {
            if (screen.controller) screen.controller.refresh(resolve)
            else resolve()
        })
    }

    // The key of the detail view: it changes only when another notification is selected.
    readonly property string selectionKey: controller && controller.hasSelection
                                           ? "#" + controller.selectedId : ""
    onSelectionKeyChanged: showSelection()
    function showSelection() {
        shownSelection.clear()
        if (selectionKey !== "") shownSelection.append({ key: selectionKey })
    }
    ListModel { id: shownSelection }

    function selectFirstLater() {
        if (controller && !controller.hasSelection && !controller.isEmpty)
            Qt.callLater(function () { if (screen.controller) screen.controller.selectFirstIfNone() })
    }
    Component.onCompleted: {
        showSelection()
        selectFirstLater()
    }
    Connections {
        target: screen.controller
        function onNotificationsChanged() { screen.selectFirstLater() }
        function onSelectedChanged() { screen.selectFirstLater() }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    Item {
        id: listPane
        objectName: "listPane"
        width: screen.width >= 1200 ? 460 : 400
        height: parent.height

        RowLayout {
            id: header
            objectName: "inboxHeader"
            x: 16
            y: 12
            width: parent.width - 24
            height: 48
            spacing: 8
            KitIconButton {
                objectName: "backButton"
                visible: AppRouter.canPop
                iconName: "arrow_back"
                tooltip: "Back"
                onTapped: AppRouter.pop()
            }
            KitText {
                text: "Notifications"
                textStyle: Theme.text.titleLarge
                weight: Font.Bold
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
            }
            PazunoStatusBadge {
                objectName: "unreadBadge"
                visible: screen.controller !== null && screen.controller.unreadCount >= 1
                tone: "success"
                label: (screen.controller ? screen.controller.unreadCount : 0) + " unread"
            }
            Item { Layout.fillWidth: true }
            DesktopRefreshButton {
                color: Theme.colors.textSecondary
                iconSize: 20
            }
            KitIconButton {
                objectName: "markAllButton"
                visible: screen.controller !== null && screen.controller.unreadCount !== 0
                iconName: "done_all"
                color: Theme.colors.brand
                tooltip: "Mark all as read"
                onTapped: if (screen.controller) screen.controller.markAllRead()
            }
            KitIconButton {
                objectName: "settingsButton"
                iconName: "tune"
                color: Theme.colors.textSecondary
                tooltip: "Notification settings"
                onTapped: AppRouter.pushNamed("/notifications/settings")
            }
        }
        Item {
            id: filterBar
            anchors.top: header.bottom
            anchors.topMargin: 4
            x: 16
            width: parent.width - 32
            height: 44
            UnreadOnlyChip {
                anchors.verticalCenter: parent.verticalCenter
                controller: screen.controller
            }
        }

        Item {
            id: listArea
            anchors.top: filterBar.bottom
            anchors.topMargin: 4
            anchors.bottom: parent.bottom
            width: parent.width

            PazunoSkeletonList {
                objectName: "inboxSkeleton"
                visible: screen.loading
                x: 16
                width: parent.width - 32
                count: 6
            }

            Flickable {
                id: emptyView
                objectName: "emptyView"
                visible: !screen.loading && screen.empty
                anchors.fill: parent
                contentHeight: Math.max(height + 1, emptyState.implicitHeight + 48)
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -64) screen.requestRefresh()
                // A short window keeps the empty state's action in view.
                KitFocusFollower { flickable: emptyView }
                NotificationsEmptyState {
                    id: emptyState
                    y: 48
                    width: emptyView.width
                    height: implicitHeight
                    compact: true
                    controller: screen.controller
                }
            }

            ListView {
                id: list
                objectName: "notificationList"
                visible: !screen.loading && !screen.empty
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: screen.controller ? screen.controller.rows : null
                currentIndex: -1
                keyNavigationEnabled: false
                ScrollBar.vertical: KitScrollBar {}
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
                            selected: screen.controller !== null && screen.controller.hasSelection
                                      && screen.controller.selectedId !== ""
                                      && screen.controller.selectedId === rowLoader.row.id
                            onTapped: if (screen.controller) screen.controller.selectNotification(rowLoader.row.index)
                            onFocusArrived: list.positionViewAtIndex(rowLoader.index, ListView.Contain)
                        }
                    }
                }
                footer: Item {
                    width: list.width
                    height: screen.controller && screen.controller.hasMore ? 24 + 28 + 24 : 16
                    ProgressArc {
                        objectName: "pagingSpinner"
                        visible: screen.controller !== null && screen.controller.hasMore
                        anchors.centerIn: parent
                        width: 28; height: 28
                        strokeWidth: 2.5
                    }
                }
                onContentYChanged: if (screen.controller)
                    screen.controller.onScroll(contentY - originY, Math.max(0, contentHeight - height))
                onDragEnded: if (contentY - originY < -64) screen.requestRefresh()
            }
        }
    }

    Rectangle {
        objectName: "paneDivider"
        x: listPane.width
        width: 1
        height: parent.height
        color: Theme.colors.border
    }

    Item {
        id: detailPane
        objectName: "detailPane"
        x: listPane.width + 1
        width: parent.width - x
        height: parent.height

        PazunoEmptyState {
            objectName: "noSelection"
            visible: screen.controller === null || !screen.controller.hasSelection
            anchors.fill: parent
            title: "Select a notification"
            message: "Choose one from the list to see the details."
            icon: "mail_check"
        }
        // One detail view per selected id: another selection starts at the top, a change
        // of the same notification (marked read) updates it in place.
        Repeater {
            model: shownSelection
            NotificationDetailContent {
                objectName: "selectedDetail"
                width: detailPane.width
                height: detailPane.height
                notification: screen.controller ? screen.controller.selectedView : ({})
            }
        }
    }
}
