import QtQuick
import Pazuno.Design

// A naira amount as a figure: one line of "IBM Plex Mono", so amounts in a column
// line up digit under digit (the face is monospaced: its digits are tabular without
// asking for the "tnum" feature, which Qt 6.4 cannot request). With hideable set it follows the
// amount-hiding switch and reads "₦*****" while amounts are hidden. With fit set, a figure
// wider than the box its layout gives it is drawn smaller (down to 9 px) rather than cut,
// as the overview's figure cards are; only a figure too wide even then is elided. Its
// implicit width stays the figure's full width, so a layout can give it its room.
Text {
    id: money
    textFormat: Text.PlainText

    required property real amount
    property bool hideable: false
    // A theme text style to start from (Theme.text.*); family and digits are always money's.
    property var textStyle: Theme.text.bodyMedium
    // Ellipsis (default) or visible.
    property bool ellipsize: true
    // Scaled down to its box before anything is cut.
    property bool fit: false

    text: hideable ? Money.formatMaybeHidden(amount, Money.hidden) : Money.format(amount)
    color: textStyle.color
    font.family: Theme.moneyFamily
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.letterSpacing
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: ellipsize ? Text.ElideRight : Text.ElideNone
    fontSizeMode: fit ? Text.HorizontalFit : Text.FixedSize
    minimumPixelSize: 9
    clip: false
}
