import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// The narrow frame: the settings over the full width.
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
        width: parent.width
        controller: frame.controller
    }
}
