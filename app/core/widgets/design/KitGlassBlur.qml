import QtQuick
import Qt5Compat.GraphicalEffects

// The blurred backdrop of KitGlass, loaded only where the scene graph has a graphics
// backend: the part of the page under the glass (and `reach` around it, which the blur
// reads) captured at half resolution, blurred, and clipped to the glass's rounded shape.
Item {
    id: effect
    property Item glass: null
    readonly property real reach: glass ? glass.reach : 0

    ShaderEffectSource {
        id: behind
        x: -effect.reach
        y: -effect.reach
        width: effect.width + 2 * effect.reach
        height: effect.height + 2 * effect.reach
        visible: false
        sourceItem: effect.glass ? effect.glass.backdrop : null
        sourceRect: effect.glass ? effect.glass.region.rect : Qt.rect(0, 0, 0, 0)
        // A blur keeps nothing finer than half a pixel: half the pixels do.
        textureSize: Qt.size(Math.max(1, Math.ceil(width / 2)), Math.max(1, Math.ceil(height / 2)))
        live: true
        hideSource: false
        smooth: true
    }
    // Drawn at the texture's half size: the mask below stretches it over the glass.
    GaussianBlur {
        id: blurred
        width: Math.max(1, Math.ceil(behind.width / 2))
        height: Math.max(1, Math.ceil(behind.height / 2))
        visible: false
        source: behind
        // Sigma in the half-size pixels: the same blur on the screen.
        deviation: effect.glass ? effect.glass.blur / 2 : 0
        radius: Math.ceil(2 * deviation)
        samples: 2 * radius + 1
    }
    Item {
        id: shape
        anchors.fill: behind
        visible: false
        Rectangle {
            x: effect.reach
            y: effect.reach
            width: effect.width
            height: effect.height
            radius: effect.glass ? effect.glass.radius : 0
        }
    }
    OpacityMask {
        anchors.fill: behind
        source: blurred
        maskSource: shape
    }
}
