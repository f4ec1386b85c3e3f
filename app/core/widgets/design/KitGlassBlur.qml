import QtQuick
import Qt5Compat.GraphicalEffects

// The blurred backdrop of KitGlass, loaded only where the scene graph has a graphics
// backend: the part of the page under the glass (and `reach` around it, which the blur
// reads) captured at half its resolution, blurred there (FastBlur: shaders built ahead,
// a pyramid of halved copies, no shader compiled at its first use), and stretched back
// over the glass through its rounded shape. A blur of 16 keeps nothing half the pixels
// would not.
Item {
    id: effect
    property Item glass: null
    readonly property real reach: glass ? glass.reach : 0
    readonly property real scale: 2
    readonly property real fullWidth: width + 2 * reach
    readonly property real fullHeight: height + 2 * reach

    ShaderEffectSource {
        id: behind
        width: Math.max(1, Math.ceil(effect.fullWidth / effect.scale))
        height: Math.max(1, Math.ceil(effect.fullHeight / effect.scale))
        visible: false
        sourceItem: effect.glass ? effect.glass.backdrop : null
        sourceRect: effect.glass ? effect.glass.region.rect : Qt.rect(0, 0, 0, 0)
        textureSize: Qt.size(width, height)
        live: true
        hideSource: false
        smooth: true
    }
    FastBlur {
        id: blurred
        anchors.fill: behind
        visible: false
        source: behind
        // Twice the sigma, on the half-size copy: about as soft on the screen as the
        // sigma's Gaussian.
        radius: effect.glass ? 2 * effect.glass.blur : 0
    }
    Item {
        id: shape
        width: effect.fullWidth
        height: effect.fullHeight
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
        x: -effect.reach
        y: -effect.reach
        width: effect.fullWidth
        height: effect.fullHeight
        source: blurred
        maskSource: shape
    }
}
