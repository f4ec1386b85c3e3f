import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The splash: the mark, the wordmark and tagline fading in, a spinner with the status
// line and the version; after at least 900 ms it goes where the splash controller
// decides. With less than 220 logical pixels under the mark the tagline and the
// version are left out.
Rectangle {
    id: splash
    property var route: ({})
    property bool reduceMotion: MainAppSlots.reduceMotion
    readonly property var controller: ShellState.splashController()
    readonly property bool tall: lower.height >= 220
    color: Theme.colors.background

    Component.onCompleted: {
        if (reduceMotion) entrance.progress = 1
        else entranceAnimation.start()
        if (controller) controller.initApp(splash)
    }

    QtObject {
        id: entrance
        property real progress: 0
        function phase(from, to) {
            return Math.max(0, Math.min(1, (progress - from) / (to - from)))
        }
    }
    NumberAnimation {
        id: entranceAnimation
        target: entrance
        property: "progress"
        from: 0
        to: 1
        duration: 1200
    }

    Column {
        anchors.fill: parent
        Item { width: 1; height: (splash.height - 125) / 3 }
        PazunoMark {
            size: 125
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Item {
            id: lower
            width: parent.width
            height: splash.height - (splash.height - 125) / 3 - 125
            Column {
                anchors.top: parent.top
                anchors.topMargin: 16
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                PazunoWordmark {
                    objectName: "splashWordmark"
                    anchors.horizontalCenter: parent.horizontalCenter
                    fontSize: 28
                    color: Theme.colors.textPrimary
                    accent: Theme.colors.brand
                    opacity: 1 - Math.pow(1 - entrance.phase(0.1, 0.5), 2)
                    transform: Translate { y: 8 * Math.pow(1 - entrance.phase(0.1, 0.5), 3) }
                }
                KitText {
                    objectName: "splashTagline"
                    visible: splash.tall
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Your Shop. Fully in Control."
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                    opacity: 1 - Math.pow(1 - entrance.phase(0.3, 0.7), 2)
                }
            }
            Column {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                opacity: 1 - Math.pow(1 - entrance.phase(0.6, 1.0), 2)
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    ProgressArc {
                        width: 16; height: 16
                        color: Theme.colors.brand
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        objectName: "splashStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: splash.controller ? splash.controller.status : ""
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                    }
                }
                KitText {
                    objectName: "splashVersion"
                    visible: splash.tall
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: MainAppSlots.version !== "" ? "v" + MainAppSlots.version : ""
                    textStyle: Theme.text.labelSmall
                    color: Theme.colors.textMuted
                }
            }
        }
    }
}
