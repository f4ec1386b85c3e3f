import QtQuick
import Qt5Compat.GraphicalEffects
import Pazuno.Design
import Pazuno.Kit

// The backdrop of every signed-out page: a soft radial wash of the theme's greens and
// eight blurred dots circling slowly on a flattened orbit (one turn in 6 seconds),
// behind the page's content, which stays fully interactive. The dots rest when reduced
// motion is asked and freeze while the application is in the background.
Item {
    id: background
    default property alias content: contentHolder.data
    property bool reduceMotion: false
    property bool appActive: Qt.application.state === Qt.ApplicationActive
                             || Qt.application.state === Qt.ApplicationInactive
    property real progress: 0
    // The dots' greens: the light theme's brand for the outer track in both themes; the
    // inner track in the dark theme's brand (dark) or the deep green (light).
    readonly property color baseColor: Theme.dark ? Theme.scheme.inversePrimary : Theme.colors.brand
    readonly property color accentColor: Theme.dark ? Theme.colors.brand : Theme.scheme.secondary

    NumberAnimation on progress {
        id: orbit
        from: 0; to: 1
        duration: 6000
        loops: Animation.Infinite
        running: !background.reduceMotion && background.appActive
        paused: false
    }
    onReduceMotionChanged: if (reduceMotion) progress = 0

    // The orbit radius: 0.42 of the shorter side, kept between 160 and 420.
    readonly property real orbitRadius: Math.max(160, Math.min(420, 0.42 * Math.min(width, height)))

    RadialGradient {
        anchors.fill: parent
        horizontalOffset: -width / 2
        verticalOffset: -height / 2
        horizontalRadius: 1.4 * Math.min(width, height)
        verticalRadius: horizontalRadius
        gradient: Gradient {
            GradientStop { position: 0.0; color: Kit.alpha(Theme.colors.surfaceMuted, Theme.dark ? 0.9 : 0.8) }
            GradientStop { position: 1.0; color: Theme.colors.background }
        }
    }
    Item {
        id: particles
        anchors.fill: parent
        opacity: 0.5
        layer.enabled: true
        layer.effect: FastBlur { radius: 6 }
        Repeater {
            model: 8
            Rectangle {
                required property int index
                readonly property real angle: (index / 8 + background.progress) * 2 * Math.PI
                readonly property real dot: 2 + 1.5 * (index % 3)
                readonly property real distance: index % 2 === 1 ? background.orbitRadius - 15 : background.orbitRadius + 20
                x: background.width / 2 + distance * Math.cos(angle) - dot
                y: 0.35 * background.height + 0.6 * distance * Math.sin(angle) - dot
                width: 2 * dot; height: 2 * dot; radius: dot
                color: index % 2 === 1 ? background.accentColor : background.baseColor
                opacity: Math.max(0, Math.min(0.5, 0.15 + 0.35 * (Math.sin(angle) + 1) / 2))
            }
        }
    }
    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
