import QtQuick
import Qt.labs.lottieqt
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// The router's error page: "Go back" (or Enter, or Escape) pops to the page underneath,
// or goes to "/splash" when there is none.
FocusScope {
    id: screen
    objectName: "errorScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: true
    focus: true
    opacity: 0
    Component.onCompleted: { opacity = 1; forceActiveFocus() }
    Behavior on opacity { NumberAnimation { duration: 250 } }
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => {
        if (event.modifiers !== Qt.NoModifier) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Escape) {
            event.accepted = true
            AuthScreens.leaveErrorPage()
        }
    }

    AuthSystemPage {
        anchors.fill: parent
        // The animation of the bundle's "assets/error.json", 160 high and centred: a red
        // disc pops in and its exclamation mark gives one shake, then it rests.
        icon: Component {
            Item {
                implicitWidth: 160; implicitHeight: 160
                LottieAnimation {
                    objectName: "errorAnimation"
                    anchors.centerIn: parent
                    width: 160; height: 160
                    source: Kit.assetUrl("error.json")
                    loops: 1
                    autoPlay: true
                }
            }
        }
        title: qsTr("Something went wrong")
        message: qsTr("We couldn't finish that just now. Go back and try again.")
        actionLabel: qsTr("Go back")
        actionIcon: "arrow_back"
        onAction: AuthScreens.leaveErrorPage()
    }
}
