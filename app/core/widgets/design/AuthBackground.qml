import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The backdrop of every signed-out page: a soft radial wash of the theme's greens and
// eight blurred dots circling slowly on a flattened orbit (one turn in 6 seconds),
// behind the page's content, which stays fully interactive. The dots rest at their
// starting places when reduced motion is asked and freeze while the application is in
// the background (losing focus alone keeps them moving).
Item {
    id: background
    default property alias content: contentHolder.data
    property bool reduceMotion: false
    property bool appActive: Qt.application.state === Qt.ApplicationActive
                             || Qt.application.state === Qt.ApplicationInactive
    property real progress: 0
    // The dots' greens: the light theme's brand on the outer track in both themes; the
    // inner track in the dark theme's brand (dark) or the deep green (light).
    readonly property color baseColor: Theme.dark ? Theme.scheme.inversePrimary : Theme.colors.brand
    readonly property color accentColor: Theme.dark ? Theme.colors.brand : Theme.scheme.secondary
    // The orbit radius: 0.42 of the shorter side, kept between 160 and 420.
    readonly property real orbitRadius: Math.max(160, Math.min(420, 0.42 * Math.min(width, height)))
    readonly property bool running: !reduceMotion && appActive

    onReduceMotionChanged: if (reduceMotion) progress = 0
    Timer {
        // One step per frame; the progress wraps, so the motion loops without a jump.
        interval: 16
        repeat: true
        running: background.running && background.visible
        onTriggered: background.progress = (background.progress + interval / 6000) % 1
    }

    Canvas {
        id: wash
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = 1.4 * Math.min(width, height)
            const gradient = ctx.createRadialGradient(0, 0, 0, 0, 0, Math.max(1, r))
            gradient.addColorStop(0, Kit.alpha(Theme.colors.surfaceMuted, Theme.dark ? 0.9 : 0.8))
            gradient.addColorStop(1, Theme.colors.background)
            ctx.fillStyle = gradient
            ctx.fillRect(0, 0, width, height)
        }
        Connections { target: Theme; function onChanged() { wash.requestPaint() } }
    }
    Canvas {
        id: particles
        objectName: "particles"
        anchors.fill: parent
        opacity: 0.5
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            for (let i = 0; i < 8; ++i) {
                const a = (i / 8 + background.progress) * 2 * Math.PI
                const alpha = Math.max(0, Math.min(0.5, 0.15 + 0.35 * (Math.sin(a) + 1) / 2))
                const dot = 2 + 1.5 * (i % 3)
                const g = i % 2 === 1 ? background.orbitRadius - 15 : background.orbitRadius + 20
                const color = i % 2 === 1 ? background.accentColor : background.baseColor
                ctx.fillStyle = Kit.alpha(color, alpha)
                ctx.shadowColor = Kit.alpha(color, alpha)
                ctx.shadowBlur = 6
                ctx.beginPath()
                ctx.arc(width / 2 + g * Math.cos(a), 0.35 * height + 0.6 * g * Math.sin(a), dot, 0, 2 * Math.PI)
                ctx.fill()
            }
        }
        Connections {
            target: background
            function onProgressChanged() { particles.requestPaint() }
            function onAccentColorChanged() { particles.requestPaint() }
        }
    }
    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
