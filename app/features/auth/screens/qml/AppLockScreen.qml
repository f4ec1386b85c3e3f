import QtQuick
import Pazuno.Design
import Pazuno.Auth

// "/locked": asks the platform to confirm the user as soon as it is drawn. It cannot be
// left by back; a successful unlock leaves it through the router's guard.
FocusScope {
    id: screen
    objectName: "appLockScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: false
    property alias controller: lock
    focus: true
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) event.accepted = true }

    AppLockPageController { id: lock }
    Component.onCompleted: Qt.callLater(lock.unlock)

    AuthSystemPage {
        anchors.fill: parent
        icon: Component { SystemIconBadge { iconName: "lock"; iconColor: Theme.colors.brand; color: Theme.colors.surfaceMuted } }
        title: qsTr("Your shop is locked")
        message: lock.message
        actionLabel: qsTr("Unlock")
        actionIcon: "fingerprint"
        onAction: lock.unlock()
    }
}
