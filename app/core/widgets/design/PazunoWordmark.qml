import QtQuick
import Pazuno.Design

// The product name set as a wordmark: "Pazu" in weight 800 in `color` and "no" in the
// accent style (weight 600, `accent`), two runs on one baseline in "Plus Jakarta Sans",
// announced as "Pazuno" as a whole. (Rich-text spans cannot carry the second weight, so
// the two runs are two texts.)
Row {
    id: wordmark
    property real fontSize: 28
    property color color: Theme.colors.textPrimary
    property color accent: color
    property int leadWeight: Font.ExtraBold
    property int accentWeight: Font.DemiBold
    property real letterSpacing: -0.2
    property real lineHeight: 1.1
    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Pazuno"

    Text {
        id: lead
        textFormat: Text.PlainText
        text: "Pazu"
        font.family: Theme.headingFamily
        font.pixelSize: wordmark.fontSize
        font.weight: wordmark.leadWeight
        font.letterSpacing: wordmark.letterSpacing
        lineHeightMode: Text.ProportionalHeight
        lineHeight: wordmark.lineHeight
        color: wordmark.color
        Accessible.ignored: true
    }
    Text {
        textFormat: Text.PlainText
        text: "no"
        y: lead.baselineOffset - baselineOffset
        font.family: Theme.headingFamily
        font.pixelSize: wordmark.fontSize
        font.weight: wordmark.accentWeight
        font.letterSpacing: wordmark.letterSpacing
        lineHeightMode: Text.ProportionalHeight
        lineHeight: wordmark.lineHeight
        color: wordmark.accent
        Accessible.ignored: true
    }
}
