import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The page of a route whose screen this build does not have yet: the route's title and
// a plain notice, with the way back. Never a finished screen.
Rectangle {
    id: page
    property var route: ({})
    readonly property string title: route && route.title ? route.title : ""
    color: Theme.colors.background

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }
    PazunoEmptyState {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        title: page.title
        message: Kit.tr("This screen is not available in this version of Pazuno yet.",
                        "Wannan shafin ba ya cikin wannan sigar Pazuno tukuna.")
        icon: "info"
    }
}
