import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// One branch of the shell: its own stack of pages, built the first time the branch
// is current and kept (with every page) while other branches are in front. Only the
// page on top of the current branch is visible; it is shown to the keyboard (its page
// host's `shown`) only while the shell itself is shown, not covered by a pushed page.
Item {
    id: view
    property int branch: 0
    // The shell's active branch.
    property bool current: false
    // Current, and the shell in front.
    property bool shown: false
    property bool built: false
    readonly property var pages: AppRouter.branchPages(branch)
    visible: current
    onCurrentChanged: if (current) built = true
    Component.onCompleted: if (current) built = true

    Repeater {
        model: view.built ? view.pages : null
        delegate: PageHost {
            required property int index
            required property var route
            required property url component
            required property string deferredModule
            required property bool beneath
            objectName: "branchPage_" + route.pageId
            anchors.fill: parent
            pageRoute: route
            pageComponent: component
            pageModule: deferredModule
            // Tab pages switch without a transition.
            isTop: index === view.pages.count - 1 && view.current
            shown: isTop && view.shown
            visible: index === view.pages.count - 1
            // Made beneath a page pushed over the shell in the same navigation (a recorded
            // sale's way home): built once that page has been drawn.
            madeBeneath: beneath
        }
    }
}
