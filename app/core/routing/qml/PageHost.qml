import QtQuick
import Pazuno.Design
import Pazuno.Navigation
import Pazuno.Kit

// One routed page: its component built with the route it shows (`route`), through the
// deferred screen when the route's module loads on first use. A page that fails to
// build is replaced by the error display; the details go to the console.
//
// The page tells the router whether it may be left backwards (its `allowsBack`, true
// when it has none). A page whose route has the default transition enters by growing
// from 85 % to full size while it fades in, and grows back from 105 % when the page
// above it leaves (300 ms, fast-out-slow-in); with reduced motion it simply appears.
//
// What the host hands the page, each only when the page declares it:
// - `shown`: the page is the one in front (on top of its stack, its stack in front, no
//   loading overlay over it). Hidden pages stay alive under others, and a Shortcut fires
//   whether its item is visible or not, so every Shortcut and key handler of a page is
//   enabled by this flag.
// - `goBack()`: the page's own back step, which the user's back navigations (Escape or
//   the back key that nothing took, Alt+Left) run instead of popping it.
// - `popped()`: called when the router pops the page (the user left it backwards), never
//   when a go, a tab switch or a redirect removes it.
Item {
    id: host
    property var pageRoute: ({})
    property url pageComponent
    property string pageModule: ""
    // The route's transition is the default one (false: none).
    property bool pageAnimated: false
    // The page is on top of its stack (the stack decides what is shown).
    property bool isTop: false
    // The page is the one in front: on top of its stack and its stack in front (set by
    // the stack); the loading overlay covers every page.
    property bool shown: false
    readonly property bool pageShown: shown && !MainAppSlots.loading
    readonly property bool deferred: pageModule !== ""
    readonly property int moduleState: deferred ? moduleTracker.state : DeferredModules.Loaded
    readonly property Item page: loader.item
    readonly property bool motion: pageAnimated && !MainAppSlots.reduceMotion
    // A field hidden or disabled while it holds the keys gives them to the page (KeyHome),
    // unless the page names a home of its own nearer the field.
    readonly property Item keyHome: loader
    // The entrance is under way (set with its start: an animation started while the
    // page is still being built only reports running once the build has finished).
    property bool entering: false
    // Set by the stack for a page made beneath the page in front (a shell branch's page
    // gone to in the same navigation as a page pushed over the shell): what is shown comes
    // first, so the page is built once the page in front has been drawn whole, between
    // frames where the window builds so (its engine's incubation), and at once when it is
    // shown before it is built.
    property bool madeBeneath: false
    // The page waits to be built (made beneath, the page in front not drawn yet).
    property bool buildPending: false
    function buildPage() {
        if (!buildPending) return
        buildPending = false
        loader.asynchronous = !host.pageShown
        loader.setSource(host.pageComponent, { route: host.pageRoute })
    }
    FrameWatch {
        window: host.Window.window
        armed: host.buildPending
        onFrameDrawn: host.buildPage()
    }

    function reportAllowsBack() {
        if (!loader.item || host.pageRoute.pageId === undefined) return
        AppRouter.setAllowsBack(host.pageRoute.pageId, loader.item.allowsBack !== false)
    }
    // Hands the built page what it declares of the host's contract (see above).
    function connectPage() {
        const page = loader.item
        if (!page) return
        if (page.hasOwnProperty("shown")) page.shown = Qt.binding(function () { return host.pageShown })
        if (host.pageRoute.pageId !== undefined)
            AppRouter.setOwnsBack(host.pageRoute.pageId, typeof page.goBack === "function")
        reportAllowsBack()
    }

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
        if (isTop && motion) {
            opacity = 0
            scale = 0.85
            entering = true
            entrance.start()
        }
        // Pushed: the keys are this page's from the first frame of its entrance, while the
        // page beneath still shows through.
        takeKeyboard()
    }
    // Covered by a page pushed on it; shown again when that page leaves.
    property bool covered: false
    onIsTopChanged: {
        if (!isTop) {
            covered = true
        } else if (covered) {
            // The key that closed the page above is not taken again by this one.
            KeyHandOff.coverLeft(host)
            if (motion && !entering) reveal.start()
            // Revealed: the keys are this page's from the first frame, the page that left
            // (gone from the window already) takes none.
            takeKeyboard()
        }
    }
    // The page shown takes the keys from the pages beside it (the one it covers, or none
    // when the one above has left); a dialog or the loading overlay holding them keeps
    // them, and the page takes them when it is shown again after the overlay.
    function takeKeyboard() {
        if (!host.pageShown || !host.parent) return
        const window = host.Window.window
        const holder = window ? window.activeFocusItem : null
        if (holder && holder !== window.contentItem && !host.within(host, holder)
                && !host.within(holder, host.parent))
            return
        loader.focus = Qt.binding(function () { return host.isTop })
        loader.forceActiveFocus()
    }
    // Whether item lies inside outer (or is it).
    function within(item, outer) {
        for (let up = item; up; up = up.parent)
            if (up === outer) return true
        return false
    }

    // The default page transition (the platform's standard zoom): duration and curve.
    readonly property int transitionDuration: 300
    readonly property var fastOutSlowIn: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    ParallelAnimation {
        id: entrance
        onFinished: host.entering = false
        onStopped: host.entering = false
        NumberAnimation {
            target: host; property: "opacity"; from: 0; to: 1
            duration: host.transitionDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: host.fastOutSlowIn
        }
        NumberAnimation {
            target: host; property: "scale"; from: 0.85; to: 1
            duration: host.transitionDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: host.fastOutSlowIn
        }
    }
    NumberAnimation {
        id: reveal
        target: host; property: "scale"; from: 1.05; to: 1
        duration: host.transitionDuration
        easing.type: Easing.BezierSpline; easing.bezierCurve: host.fastOutSlowIn
    }

    Loader {
        id: loader
        anchors.fill: parent
        // The page on top holds the keyboard focus, so its keys work without a click.
        focus: host.isTop
        active: host.moduleState === DeferredModules.Loaded
        Component.onCompleted: {
            if (host.madeBeneath) host.buildPending = true
            else setSource(host.pageComponent, { route: host.pageRoute })
        }
        onLoaded: host.connectPage()
        // While the page enters, the one beneath is still drawn and so in the window's Tab
        // order, which begins before this page: a Tab or Shift+Tab that no item of the page
        // took (its root holds the keys) moves to the page's own first or last stop, never
        // to the page beneath. Once in, the page beneath is hidden and the window's order
        // is the page's.
        Keys.onPressed: (event) => {
            if (!host.entering) return
            const held = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
            if (held || (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)) return
            event.accepted = true
            const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
            const next = loader.nextItemInFocusChain(forward)
            if (next && next !== loader && host.within(next, loader))
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }
        // A page that is not shown took the keyboard (a form of a hidden page rebuilt by a
        // resize focuses its field): it goes back to the page in front.
        onActiveFocusChanged: if (activeFocus && !host.shown) Qt.callLater(host.returnKeyboard)
    }
    function returnKeyboard() {
        if (host.shown || !loader.activeFocus) return
        loader.focus = Qt.binding(function () { return host.isTop })
        AppRouter.focusShownPage()
    }
    // Shown again after the loading overlay (which took the keyboard while it was up): the
    // page takes its place in the focus chain back. Only its place: a dialog that holds the
    // keyboard keeps it.
    onPageShownChanged: {
        if (!pageShown) return
        // A page beneath still waiting, or still being built between frames, is built now.
        buildPage()
        loader.asynchronous = false
        loader.focus = Qt.binding(function () { return host.isTop })
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onAllowsBackChanged() { host.reportAllowsBack() }
    }
    Connections {
        target: AppRouter
        function onShownPageFocusRequested() { if (host.shown) loader.forceActiveFocus() }
        function onBackRequested(pageId) {
            if (pageId === host.pageRoute.pageId && loader.item) loader.item.goBack()
        }
        function onPagePopped(pageId) {
            if (pageId === host.pageRoute.pageId && loader.item
                    && typeof loader.item.popped === "function")
                loader.item.popped()
        }
    }
    // The stand-ins are built only while shown: every page would otherwise build both.
    Loader {
        anchors.fill: parent
        active: host.deferred && host.moduleState !== DeferredModules.Loaded
        sourceComponent: DeferredScreen {
            module: host.pageModule
            failed: host.moduleState === DeferredModules.Failed
        }
    }
    Loader {
        anchors.fill: parent
        active: loader.status === Loader.Error
        sourceComponent: ErrorDisplay {}
    }
}
