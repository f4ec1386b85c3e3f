import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// Draws the router's root stack: every page stays alive under the one on top, which
// alone is visible. The tab shell is one of these pages (MainScreen) and draws its
// branches itself.
Item {
    id: outlet
    property var pages: AppRouter.rootPages

    Repeater {
        model: outlet.pages
        delegate: PageHost {
            required property int index
            required property var route
            required property url component
            required property string deferredModule
            objectName: "rootPage_" + route.pageId
            anchors.fill: parent
            pageRoute: route
            pageComponent: component
            pageModule: deferredModule
            visible: index === outlet.pages.count - 1
        }
    }
}
