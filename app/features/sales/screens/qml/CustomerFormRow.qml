import QtQuick
import QtQuick.Window

// Two form fields side by side with equal widths and 12 between them while the
// window is 720 wide or more; narrower, the first above the second, 12 apart. The
// row places the two items it is given and sizes them; their heights are their own.
Item {
    id: row
    property Item first: null
    property Item second: null
    readonly property real gap: 12
    readonly property bool sideBySide: (Window.window ? Window.window.width : width) >= 720

    readonly property real firstHeight: first ? first.implicitHeight : 0
    readonly property real secondHeight: second ? second.implicitHeight : 0
    implicitHeight: sideBySide ? Math.max(firstHeight, secondHeight)
                               : firstHeight + (first && second ? gap : 0) + secondHeight
    implicitWidth: 320

    function place() {
        // Parented in this order, so Tab reaches the first before the second.
        if (first) first.parent = null
        if (second) second.parent = null
        if (first) first.parent = row
        if (second) second.parent = row
        if (first) {
            first.x = 0
            first.y = 0
            first.width = Qt.binding(function () { return row.sideBySide ? (row.width - row.gap) / 2 : row.width })
        }
        if (second) {
            second.x = Qt.binding(function () { return row.sideBySide ? (row.width + row.gap) / 2 : 0 })
            second.y = Qt.binding(function () {
                return row.sideBySide || !row.first ? 0 : row.first.implicitHeight + row.gap
            })
            second.width = Qt.binding(function () { return row.sideBySide ? (row.width - row.gap) / 2 : row.width })
        }
    }
    onFirstChanged: place()
    onSecondChanged: place()
    Component.onCompleted: place()
}
