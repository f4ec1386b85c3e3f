import QtQuick
import Pazuno.Design

// Text in one of the theme's text styles (Theme.text.*). The style's colour is the
// default; set color to override it.
Text {
    // Whatever it shows is shown as it stands: a name from the server is never markup.
    textFormat: Text.PlainText
    property var textStyle: Theme.text.bodyMedium

    font: textStyle.font
    color: textStyle.color
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle.height > 0 ? textStyle.height : 1.0
}
