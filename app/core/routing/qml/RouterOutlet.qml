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
    // The page host on top of the stack, once it is built.
    property Item topHost: null
    // The top page is still entering: the page under it shows through.
    readonly property bool topEntering: topHost !== null && topHost.entering

    function findTop() {
        const top = outlet.pages ? outlet.pages.count - 1 : -1
        topHost = top >= 0 ? stack.itemAt(top) : null
    }

    // Alt+Left, the desktop's Back: leaves the page on top, in the root stack or the shown
    // branch, through the page's own back step where it has one; refused where the page
    // does not allow it, and under the loading overlay. (Escape and the system back key
    // reach the router through MainApp, after the pages.)
    Shortcut {
        sequence: "Alt+Left"
        enabled: AppRouter.canPop && !MainAppSlots.loading
        onActivated: AppRouter.back()
    }

    Repeater {
        id: stack
        model: outlet.pages
        onItemAdded: outlet.findTop()
        onItemRemoved: outlet.findTop()
        delegate: PageHost {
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
            shown: isTop
            visible: isTop || (index === outlet.pages.count - 2 && outlet.topEntering)
        }
    }
}
