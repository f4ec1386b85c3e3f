import QtQuick
import Pazuno.Design
import Pazuno.Business

// "/business/analytics": the wide form from 720 logical pixels of this page's width, the
// narrow one below, both over one AnalyticsView.
Rectangle {
    id: screen
    objectName: "analyticsScreen"
    property var route: ({})
    // Handed by the page host: F5 acts only while the page is shown.
    property bool shown: true
    readonly property bool wide: width >= 720
    readonly property alias view: analyticsView
    color: Theme.colors.background

    AnalyticsView { id: analyticsView }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopAnalyticsScreen { view: analyticsView; shown: screen.shown } }
    Component { id: mobile; MobileAnalyticsScreen { view: analyticsView } }
}
