import QtQuick
import Pazuno.Design

// Text in one of the theme's text styles, with the few overrides the kit needs
// (weight, size, colour) applied one by one so none of them is lost when the
// theme changes.
Text {
    property var textStyle: Theme.text.bodyMedium
    property int weight: textStyle.weight
    property real size: textStyle.size

    font.family: textStyle.family
    font.pixelSize: size
    font.weight: weight
    font.letterSpacing: textStyle.letterSpacing
    color: textStyle.color
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle.height > 0 ? textStyle.height : 1.0
}
