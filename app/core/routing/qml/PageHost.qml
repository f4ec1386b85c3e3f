import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// One routed page: its component built with the route it shows (`route`), through the
// deferred screen when the route's module loads on first use. A page that fails to
// build is replaced by the error display; the details go to the console.
Item {
    id: host
    property var pageRoute: ({})
    property url pageComponent
    property string pageModule: ""
    readonly property bool deferred: pageModule !== ""
    readonly property int moduleState: deferred ? moduleTracker.state : DeferredModules.Loaded
    readonly property Item page: loader.item

    QtObject {
        id: moduleTracker
        property int state: host.deferred ? DeferredModules.state(host.pageModule)
                                          : DeferredModules.Loaded
        function update(module) {
            if (module === host.pageModule) state = DeferredModules.state(host.pageModule)
        }
    }
    Connections {
        target: host.deferred ? DeferredModules : null
        function onStateChanged(module) { moduleTracker.update(module) }
    }
    Component.onCompleted: {
        if (deferred) DeferredModules.start(pageModule)
        moduleTracker.update(pageModule)
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: host.moduleState === DeferredModules.Loaded
        Component.onCompleted: setSource(host.pageComponent, { route: host.pageRoute })
    }
    DeferredScreen {
        anchors.fill: parent
        visible: host.deferred && host.moduleState !== DeferredModules.Loaded
        module: host.pageModule
        failed: host.moduleState === DeferredModules.Failed
    }
    ErrorDisplay {
        anchors.fill: parent
        visible: loader.status === Loader.Error
    }
}
