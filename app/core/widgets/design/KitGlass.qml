import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The glass of the kit's translucent surfaces (dialogs, bottom sheets, the glass card,
// the narrow shell's bar): what lies behind the surface blurred with a sigma of `blur` on
// both axes, then `tint` (a dialog's scrim, which lies behind it too), then the surface's
// own `fill` and outline, all clipped to the rounded shape. Placed as the surface's
// background, under its content.
//
// What lies behind is `source` (an item that does not hold this one: the page under a
// popup layer, the page beside a floating bar), or with `behindPopups` the window's page
// under its popups. Without either the fill is laid over whatever is drawn below it, as a
// plain translucent surface.
//
// The blur is drawn where the scene graph runs on a graphics backend (OpenGL, Direct3D,
// Metal, Vulkan). On Qt's software backend no effect is created: the fill and tint are
// laid over `baseColor`, the page's own background, so the surface is opaque and no text
// behind it reads through; it has the colour the glass has over a plain page.
Item {
    id: glass
    objectName: "kitGlass"
    property Item source: null
    property bool behindPopups: false
    property real blur: 16
    property color fill: "transparent"
    property color tint: "transparent"
    property color baseColor: Theme.colors.background
    property real radius: 0
    property color borderColor: "transparent"
    property real borderWidth: 0

    // What is blurred, if anything.
    readonly property Item backdrop: source ? source : (behindPopups ? region.windowPage : null)
    readonly property bool graphicsBackend: GraphicsInfo.api !== GraphicsInfo.Unknown
                                            && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool blurring: graphicsBackend && backdrop !== null && blur > 0
                                     && width > 0 && height > 0
    // How far past the edge the blur reads: two sigmas.
    readonly property real reach: Math.ceil(2 * blur)
    readonly property alias region: region

    BackdropRegion {
        id: region
        item: glass
        source: glass.backdrop
        margin: glass.reach
    }

    // The page's background under everything: what shows where the page behind is not
    // drawn, and all that is under the fill without a blur.
    Rectangle {
        anchors.fill: parent
        visible: glass.backdrop !== null
        radius: glass.radius
        color: glass.baseColor
    }
    // Built in the background: a surface opens at once, opaque, and its blur follows a
    // few frames later (the effects' first use loads their module and shaders).
    Loader {
        objectName: "glassBlur"
        anchors.fill: parent
        active: glass.blurring
        asynchronous: true
        source: "KitGlassBlur.qml"
        onLoaded: item.glass = glass
    }
    Rectangle {
        anchors.fill: parent
        visible: glass.backdrop !== null && glass.tint.a > 0
        radius: glass.radius
        color: glass.tint
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: glass.fill
        border.width: glass.borderWidth
        border.color: glass.borderColor
    }
}
