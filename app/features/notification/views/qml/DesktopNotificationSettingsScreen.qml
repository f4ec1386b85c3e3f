import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// The wide frame: the settings centred in a column at most 640 logical pixels wide.
FocusScope {
    id: frame
    property NotificationSettingsController controller: null

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    PazunoAppBar {
        id: bar
        width: parent.width
        title: "Notification settings"
        centerTitle: true
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }
    NotificationSettingsContent {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, parent.width)
        controller: frame.controller
    }
}
