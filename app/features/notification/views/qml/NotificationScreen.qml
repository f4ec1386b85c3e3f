import QtQuick
import Pazuno.Design
import Pazuno.Notification

// "/notifications": the inbox, wide from 720 logical pixels (list beside detail) and
// narrow below (one list, notifications in a sheet). Both forms read the one controller
// the route holds, so a resize across 720 keeps the list, the filter and the selection.
FocusScope {
    id: screen
    objectName: "notificationScreen"
    property var route: ({})
    // Handed by the page host: keys act only while the page is shown.
    property bool shown: true
    readonly property NotificationController controller: Notifications.controller()
    readonly property bool wide: width >= 720
    focus: true

    AdaptiveForm {
        id: form
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopNotificationScreen { controller: screen.controller; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileNotificationScreen { controller: screen.controller }
    }
}
