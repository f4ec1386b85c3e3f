import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Notification

// "/notifications/settings": which notification topics the user receives. The wide
// frame centres the content in a column at most 640 wide; the narrow one uses the full
// width. Both read the controller the route holds.
FocusScope {
    id: screen
    objectName: "notificationSettingsScreen"
    property var route: ({})
    // Handed by the page host: keys act only while the page is shown.
    property bool shown: true
    readonly property NotificationSettingsController controller: Notifications.settingsController()
    readonly property bool wide: width >= 720
    focus: true

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopNotificationSettingsScreen { controller: screen.controller }
    }
    Component {
        id: mobile
        MobileNotificationSettingsScreen { controller: screen.controller }
    }
}
