import QtQuick
import Pazuno.Design

// The mark gently breathing: 1,400 ms growing from 0.96 to 1.0 and brightening from
// 0.75 to 1.0, then back. Still at full size and opacity when reduced motion is asked.
Item {
    id: logo
    property real size: 125
    // The system's wish for reduced motion (the application root passes it on).
    property bool reduceMotion: false
    property real progress: reduceMotion ? 1.0 : animatedProgress
    property real animatedProgress: 1.0

    implicitWidth: size
    implicitHeight: size

    SequentialAnimation on animatedProgress {
        running: !logo.reduceMotion && logo.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1400; easing.type: Easing.InOutCubic }
        NumberAnimation { from: 1; to: 0; duration: 1400; easing.type: Easing.InOutCubic }
    }

    PazunoMark {
        objectName: "mark"
        anchors.centerIn: parent
        size: logo.size
        scale: 0.96 + 0.04 * logo.progress
        opacity: 0.75 + 0.25 * logo.progress
    }
}
