import QtQuick
import Pazuno.Design
import Pazuno.Navigation

// The product name set as a wordmark: "Pazu" in weight 800 and "no" in the accent
// style (weight 600), one run in "Plus Jakarta Sans", announced as "Pazuno".
Text {
    id: wordmark
    property real fontSize: 28
    property color accent: color
    textFormat: Text.StyledText
    text: "<span>Pazu</span><span style=\"font-weight:600; color:" + accent + "\">no</span>"
    font.family: Theme.headingFamily
    font.pixelSize: fontSize
    font.weight: Font.ExtraBold
    font.letterSpacing: -0.2
    lineHeight: 1.1
    color: Theme.colors.textPrimary
    Accessible.name: "Pazuno"
}
