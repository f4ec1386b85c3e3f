import QtQuick
import Pazuno.Design
import Pazuno.Dashboard
import Pazuno.Notification

// "/" and "/dashboard": the wide form from 720 logical pixels of the width this page
// has, the narrow one below; both read one DashboardView.
Rectangle {
    id: screen
    objectName: "dashboardScreen"
    property var route: ({})
    // Handed by the page host: F5 acts only while the page is shown. Shown again (a page
    // above it closed: Back, Escape, a recorded sale's way home), the figures are asked
    // for unless they are fresh.
    property bool shown: true
    onShownChanged: if (shown) dashboardView.showAgain()
    // Built, the page asks for the figures unless they are fresh: built beneath a page in
    // front (a recorded sale's), it has them fresh by the time that page is left.
    Component.onCompleted: dashboardView.showAgain()
    readonly property bool wide: width >= 720
    readonly property alias view: dashboardView
    // The notification inbox's unread count, for the narrow form's bell (0 while no inbox
    // controller has counted yet).
    property int notificationCount: Notifications.badge ? Notifications.badge.unreadCount : 0
    color: Theme.colors.background

    DashboardView { id: dashboardView }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopDashboardScreen { view: dashboardView; shown: screen.shown } }
    Component {
        id: mobile
        MobileDashboardScreen { view: dashboardView; notificationCount: screen.notificationCount }
    }
}
