import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The backdrop of every signed-out page: a soft radial wash of the theme's greens and
// eight blurred dots circling slowly on a flattened orbit (one turn in 6 seconds),
// behind the page's content, which stays fully interactive. The dots rest at their
// starting places when reduced motion is asked and freeze while the application is in
// the background (losing focus alone keeps them moving).
//
// Nothing here is painted at the window's size: the wash is painted small and drawn
// scaled up (a gradient that smooth loses nothing by it), and each dot is a small
// picture of its own, painted once per colour and moved from frame to frame, so the
// motion costs no painting and no upload of a window-sized picture.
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

    // The wash: a radial gradient centred on the top-left corner, of 1.4 times the
    // shorter side, painted on a canvas 96 pixels wide and scaled to the area.
    Canvas {
        id: wash
        objectName: "authWash"
        readonly property real scaleUp: Math.max(1, background.width) / width
        width: 96
        height: Math.max(1, Math.ceil(width * background.height / Math.max(1, background.width)))
        transformOrigin: Item.TopLeft
        scale: scaleUp
        smooth: true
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
        onHeightChanged: requestPaint()
        Connections { target: Theme; function onChanged() { wash.requestPaint() } }
    }

    // The dots, at half opacity together.
    Item {
        id: particles
        objectName: "particles"
        anchors.fill: parent
        opacity: 0.5
        Repeater {
            model: 8
            delegate: Canvas {
                id: dot
                required property int index
                readonly property real angle: (index / 8 + background.progress) * 2 * Math.PI
                readonly property real radius: 2 + 1.5 * (index % 3)
                readonly property real track: index % 2 === 1 ? background.orbitRadius - 15
                                                              : background.orbitRadius + 20
                readonly property color color: index % 2 === 1 ? background.accentColor
                                                                 : background.baseColor
                // Where the dot's centre is; the picture holds the dot and its blur.
                readonly property real centerX: background.width / 2 + track * Math.cos(angle)
                readonly property real centerY: 0.35 * background.height + 0.6 * track * Math.sin(angle)
                readonly property real halo: 9
                width: 2 * (radius + halo)
                height: width
                x: centerX - width / 2
                y: centerY - height / 2
                opacity: Math.max(0, Math.min(0.5, 0.15 + 0.35 * (Math.sin(angle) + 1) / 2))
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.fillStyle = color
                    ctx.shadowColor = color
                    ctx.shadowBlur = 6
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, radius, 0, 2 * Math.PI)
                    ctx.fill()
                }
                onColorChanged: requestPaint()
            }
        }
    }
    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
