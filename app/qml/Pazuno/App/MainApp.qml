import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The application root. From the outside in: the global loading overlay, the toast
// host and the sync notices, then the router's pages inside the edge inset and the
// update gate's slot (left empty while no gate is registered).
Item {
    id: app
    objectName: "mainApp"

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
    LoadingOverlay {
        id: overlay
        objectName: "loadingOverlay"
        z: 2000
        opacity: MainAppSlots.loading ? 1 : 0
        visible: opacity > 0
        color: Kit.alpha("#000000", 0.4)
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.Linear } }
        LayoutMirroring.enabled: false
    }
}
