import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// One branch of the shell: its own stack of pages, built the first time the branch
// is shown and kept (with every page) while other branches are in front.
Item {
    id: view
    property int branch: 0
    property bool shown: false
    property bool built: false
    readonly property var pages: AppRouter.branchPages(branch)
    visible: shown
    onShownChanged: if (shown) built = true
    Component.onCompleted: if (shown) built = true

    Repeater {
        model: view.built ? view.pages : null
        delegate: PageHost {
            required property int index
            required property var route
            required property url component
            required property string deferredModule
            objectName: "branchPage_" + route.pageId
            anchors.fill: parent
            pageRoute: route
            pageComponent: component
            pageModule: deferredModule
            // Tab pages switch without a transition.
            isTop: index === view.pages.count - 1 && view.shown
            visible: index === view.pages.count - 1
        }
    }
}
