import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The application root. From the outside in: the global loading overlay, the toast
// host and the sync notices, then the router's pages inside the edge inset and the
// update gate's slot (left empty while no gate is registered).
//
// The system back key and Escape that no page took go back through the router, which
// refuses them on a page that cannot be left backwards and at the shell's root, and runs
// a page's own back step where it has one. While the loading overlay shows, they are
// swallowed.
FocusScope {
    id: app
    objectName: "mainApp"
    focus: true
    Keys.onPressed: (event) => {
        if (event.modifiers !== Qt.NoModifier) return
        if (event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back) return
        event.accepted = true
        if (!MainAppSlots.loading) AppRouter.back()
    }

    // A dialog or sheet that closes leaves the keyboard with the window itself (or with
    // nothing): it goes back to the page shown, to the field or control that had it before.
    // Only once the move that emptied it is over: a move made from inside that one is
    // announced before it, so the input method and the rest of the application would be
    // left believing the bare window holds the keys. By then the dialog's own hand-back may
    // have placed them; an inactive window has none to place.
    function takeKeysBack() {
        const window = app.Window.window
        if (!window || !window.active) return
        const holder = window.activeFocusItem
        if (!holder || holder === window.contentItem) app.forceActiveFocus()
    }
    Connections {
        target: app.Window.window
        function onActiveFocusItemChanged() {
            const window = app.Window.window
            if (window && (!window.activeFocusItem || window.activeFocusItem === window.contentItem))
                Qt.callLater(app.takeKeysBack)
        }
    }

    EdgeToEdgeInset {
        anchors.fill: parent
        Loader {
            id: gate
            objectName: "updateGate"
            anchors.fill: parent
            z: 1
            active: MainAppSlots.updateGate.toString() !== ""
            source: MainAppSlots.updateGate
        }
        RouterOutlet {
            id: outlet
            objectName: "routerOutlet"
            anchors.fill: parent
        }
    }
    SyncNoticeHost {}
    ToastHost {
        anchors.fill: parent
    }
    // The dialogs C++ code opens (the session's questions among them).
    DialogHost {}
    LoadingOverlay {
        id: overlay
        objectName: "loadingOverlay"
        z: 2000
        opacity: MainAppSlots.loading ? 1 : 0
        visible: opacity > 0
        color: Theme.data.loadingBarrier
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.Linear } }
        LayoutMirroring.enabled: false
        reduceMotion: MainAppSlots.reduceMotion
    }
}
