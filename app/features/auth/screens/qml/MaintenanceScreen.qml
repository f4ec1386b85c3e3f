import QtQuick
import Pazuno.Design
import Pazuno.Auth

// "/maintenance": the remote-configuration texts, kept up to date; "Check again" (or
// Enter) fetches them again and leaves for "/splash" once maintenance is over.
FocusScope {
    id: screen
    objectName: "maintenanceScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: false
    property alias controller: maintenance
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) { event.accepted = true; return }
        if (event.modifiers === Qt.NoModifier && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            maintenance.checkAgain()
        }
    }

    MaintenancePageController {
        id: maintenance
        // The overlay takes the keys while it shows; they come back to the page after.
        onCheckingChanged: if (!checking) screen.forceActiveFocus()
    }

    AuthSystemPage {
        anchors.fill: parent
        icon: Component { SystemIconBadge { iconName: "construction"; iconColor: Theme.colors.info; color: Theme.colors.infoSoft } }
        title: maintenance.title
        message: maintenance.message
        note: qsTr("Your sales are saved on this phone. We'll be back shortly.")
        actionLabel: qsTr("Check again")
        actionIcon: "refresh"
        onAction: maintenance.checkAgain()
    }
    LoadingOverlay {
        objectName: "maintenanceOverlay"
        visible: maintenance.checking
    }
}
