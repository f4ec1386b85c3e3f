import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// Draws the router's root stack: every page stays alive under the one on top, which
// alone is visible, except that the page beneath stays in view while the top page's
// entrance runs. The tab shell is one of these pages (MainScreen) and draws its
// branches itself.
Item {
    id: outlet
    property var pages: AppRouter.rootPages
    // The top page is still entering: the page under it shows through.
    property bool topEntering: false

    Repeater {
        model: outlet.pages
        delegate: PageHost {
            id: delegateHost
            required property int index
            required property var route
            required property url component
            required property string deferredModule
            required property bool animated
            objectName: "rootPage_" + route.pageId
            anchors.fill: parent
            pageRoute: route
            pageComponent: component
            pageModule: deferredModule
            pageAnimated: animated
            isTop: index === outlet.pages.count - 1
            visible: isTop || (index === outlet.pages.count - 2 && outlet.topEntering)
            onEnteringChanged: if (isTop) outlet.topEntering = entering
            onIsTopChanged: if (!isTop && entering) outlet.topEntering = false
            Component.onDestruction: if (isTop) outlet.topEntering = false
        }
    }
}
