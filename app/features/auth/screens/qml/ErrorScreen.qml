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
        // disc pops in and its exclamation mark gives one shake, then it rests. The
        // animation draws its frames on a thread of its own, which can fall behind (a busy
        // machine, the software renderer) and leave the page on the first frame, where the
        // disc has no size yet. So once the animation has had its second, or has failed,
        // the resting picture drawn here takes its place: the page always ends up showing
        // the disc and its mark.
        icon: Component {
            Item {
                id: picture
                implicitWidth: 160; implicitHeight: 160
                // The animation has played (or could not): the resting picture shows.
                property bool rested: false
                // The animation's own red.
                readonly property color red: "#dc2626"
                LottieAnimation {
                    objectName: "errorAnimation"
                    anchors.centerIn: parent
                    width: 160; height: 160
                    visible: !picture.rested
                    source: Kit.assetUrl("error.json")
                    loops: 1
                    autoPlay: true
                    onFinished: picture.rested = true
                    onStatusChanged: if (status === LottieAnimation.Error) picture.rested = true
                }
                // The animation runs one second (60 frames at 60 a second); a little over
                // that, its last frame is what the page shows, played or not.
                Timer {
                    interval: 1200
                    running: !picture.rested
                    onTriggered: picture.rested = true
                }
                // The animation's last frame: a faint halo 140 across, the disc 96 across
                // and the white mark (a bar over a dot).
                Item {
                    objectName: "errorPicture"
                    anchors.fill: parent
                    visible: picture.rested
                    Rectangle {
                        anchors.centerIn: parent
                        width: 140; height: 140; radius: 70
                        color: picture.red
                        opacity: 0.16
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 96; height: 96; radius: 48
                        color: picture.red
                    }
                    Rectangle {
                        x: 75; y: 52
                        width: 10; height: 34; radius: 5
                        color: "white"
                    }
                    Rectangle {
                        x: 74.5; y: 92.5
                        width: 11; height: 11; radius: 5.5
                        color: "white"
                    }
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
