import QtQuick
import Pazuno.Design

// Text in one of the theme's text styles, with the few overrides the kit needs
// (weight, size, colour) applied one by one so none of them is lost when the
// theme changes.
//
// A proportional line height adds its extra space below the glyphs, so a one-line
// label would sit high in its box (3–5 px in a chip or a button). The glyphs of a
// single line are drawn lowered by half that extra: centred in the box, while the box
// keeps the height the layouts measure. A text centred in a taller box of its own
// (AlignVCenter) is centred on its glyphs already, and is not lowered again.
Text {
    id: label
    // Whatever it shows is shown as it stands: a name from the server is never markup.
    textFormat: Text.PlainText
    property var textStyle: Theme.text.bodyMedium
    property int weight: textStyle.weight
    property real size: textStyle.size
    // How far the glyphs of a one-line text are lowered (0 for several lines).
    readonly property real glyphOffset: lineCount === 1 && verticalAlignment === Text.AlignTop
            && lineHeightMode === Text.ProportionalHeight && lineHeight > 1
            ? Math.round(contentHeight * (1 - 1 / lineHeight) / 2) : 0

    font.family: textStyle.family
    font.pixelSize: size
    font.weight: weight
    font.letterSpacing: textStyle.letterSpacing
    color: textStyle.color
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle.height > 0 ? textStyle.height : 1.0
    transform: Translate { y: label.glyphOffset }
}
