import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// What the notification settings page shows: skeleton rows while it reads; "No
// notification types yet" (with "Try again") when there is no topic; else the
// introduction, the note about this device, the optional topics with their switches and
// the always-on topics with their locks. Pull the list down to read again.
Item {
    id: content
    property NotificationSettingsController controller: null
    readonly property bool loading: controller !== null && controller.isLoading
    readonly property var optionalTopics: controller ? controller.optionalTopics : []
    readonly property var alwaysOnTopics: controller ? controller.alwaysOnTopics : []

    PazunoSkeletonList {
        objectName: "topicsSkeleton"
        visible: content.loading
        x: 16
        y: 16
        width: parent.width - 32
        count: 4
    }

    PazunoEmptyState {
        objectName: "topicsEmpty"
        visible: !content.loading && content.controller !== null && content.controller.isEmpty
        anchors.fill: parent
        icon: "bell"
        title: "No notification types yet"
        message: "When there are notifications you can choose, they show here."
        // After a failed first read there is nothing to pull: offer the read again.
        hasAction: true
        actionLabel: "Try again"
        actionIcon: "refresh"
        onAction: if (content.controller) content.controller.reload()
    }

    // Tab through the page keeps the focused control in view.
    KitFocusFollower { flickable: scroller }

    Flickable {
        id: scroller
        objectName: "topicsList"
        visible: !content.loading && content.controller !== null && !content.controller.isEmpty
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64 && content.controller) content.controller.reload()
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 0
            KitText {
                Layout.fillWidth: true
                text: "Choose what Pazuno tells you about. Some notifications are always on."
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            KitText {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: "On this device, notifications show in the app. For push alerts, use Pazuno on your phone."
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                wrapMode: Text.Wrap
            }
            TopicGroup {
                objectName: "optionalGroup"
                visible: content.optionalTopics.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 24
                title: "Choose what you get"
                topics: content.optionalTopics
                onToggleRequested: (topicId) => { if (content.controller) content.controller.toggle(topicId) }
            }
            TopicGroup {
                objectName: "alwaysOnGroup"
                visible: content.alwaysOnTopics.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 24
                title: "Always on"
                topics: content.alwaysOnTopics
            }
        }
    }
}
