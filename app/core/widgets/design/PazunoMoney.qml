import QtQuick
import Pazuno.Design

// A naira amount as a figure: one line of "IBM Plex Mono", so amounts in a column
// line up digit under digit (the face is monospaced: its digits are tabular without
// asking for the "tnum" feature, which Qt 6.4 cannot request). With hideable set it follows the
// amount-hiding switch and reads "₦*****" while amounts are hidden. With fit set, a figure
// wider than the box its layout gives it is drawn smaller rather than cut, as the
// overview's figure cards are, but never below its readable size: 80 % of its type size
// (`readableSize`; a figure drawn smaller is one the shop cannot read). A layout that
// places text beside it lets that text give way first (`readableWidth` is the room the
// figure needs at that size); where the box is narrower still, the figure breaks after a
// group of digits and takes a second line at its own size. Only a figure too wide even
// for two lines is elided. Its implicit width stays the figure's full width on one line,
// so a layout can give it its room.
Text {
    id: money
    textFormat: Text.PlainText

    required property real amount
    property bool hideable: false
    // A theme text style to start from (Theme.text.*); family and digits are always money's.
    property var textStyle: Theme.text.bodyMedium
    // Ellipsis (default) or visible.
    property bool ellipsize: true
    // Scaled down to its box before anything is cut, down to its readable size, then on
    // two lines.
    property bool fit: false
    // What is shown: the amount as the kit formats it, or a text of the caller's that
    // reads as a figure (set this rather than `text`, so the figure can break onto a
    // second line after a group of digits).
    property string figure: hideable ? Money.formatMaybeHidden(amount, Money.hidden) : Money.format(amount)
    // The smallest size a fitted figure is drawn at: 80 % of its type size, never under 9.
    readonly property int readableSize: Math.max(9, Math.ceil(font.pixelSize * 0.8))
    // The width the figure needs on one line at its readable size (measured apart from the
    // text's own layout, which follows from it).
    readonly property real readableWidth: font.pixelSize > 0
        ? oneLine.advanceWidth * readableSize / font.pixelSize : 0
    // The figure's width on one line at its type size. A layout gives the figure its room
    // from this rather than from `implicitWidth`, which follows the line breaks a wrapped
    // figure takes, so that the room never depends on the wrapping it decides.
    readonly property real oneLineWidth: Math.ceil(oneLine.advanceWidth)
    // Fitted into a box too narrow for it at its readable size: the figure takes two lines.
    // The room a row gives the figure, where the row works it out before placing it (a
    // negative value: not given). The wrapping then follows that room, not the width the
    // layout sets from it, so that a line break, which changes the figure's size, never
    // feeds back into the decision to break.
    property real room: -1
    readonly property bool wrapped: fit && (room >= 0 ? room + 0.5 < readableWidth
                                                      : width > 0 && width + 0.5 < readableWidth)

    text: wrapped ? figure.replace(/,/g, ",\u200B") : figure
    color: textStyle.color
    font.family: Theme.moneyFamily
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.letterSpacing
    maximumLineCount: wrapped ? 2 : 1
    wrapMode: wrapped ? Text.Wrap : Text.NoWrap
    elide: ellipsize ? Text.ElideRight : Text.ElideNone
    fontSizeMode: fit && !wrapped ? Text.HorizontalFit : Text.FixedSize
    minimumPixelSize: readableSize
    clip: false

    TextMetrics {
        id: oneLine
        font: money.font
        text: money.figure
    }
}
