import QtQuick
import Pazuno.Design
import Pazuno.Auth

// "/connection-error": "Try again" (or Enter) always goes to "/splash", which decides.
FocusScope {
    id: screen
    objectName: "connectionErrorScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: false
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) { event.accepted = true; return }
        if (event.modifiers === Qt.NoModifier && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            AuthScreens.goToSplash()
        }
    }

    AuthSystemPage {
        anchors.fill: parent
        icon: Component { SystemIconBadge { iconName: "wifi_off"; iconColor: Theme.colors.warning; color: Theme.colors.warningSoft } }
        title: qsTr("You're offline")
        message: qsTr("We couldn't reach Pazuno. Check your mobile data or Wi-Fi, then try again.")
        note: qsTr("Your sales are saved on this phone.")
        actionLabel: qsTr("Try again")
        actionIcon: "refresh"
        onAction: AuthScreens.goToSplash()
    }
}
