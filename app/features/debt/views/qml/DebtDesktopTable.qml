import QtQuick
import Pazuno.Design

// The wide list's table measures, shared by its heading (DebtDesktopHeading) and its
// rows (DebtDesktopRow), which the list builds only while they are in view: Customer,
// Due date, Status, Total, Paid, Balance owed and Actions. Narrower than its columns,
// the table scrolls sideways: heading and rows are drawn `sideways` pixels to the left.
QtObject {
    id: table
    // The room the table is given (the page's column).
    property real width: 0
    // How far the columns are scrolled to the left (0 … sidewaysRoom).
    property real sideways: 0

    readonly property real margin: 20
    readonly property real headingHeight: 48
    readonly property real rowHeight: 56
    // Due date, Status, Total, Paid, Balance owed and Actions keep these widths (a
    // "₦1,250,000.00" fits the figures'; a larger figure is drawn smaller, never cut);
    // Customer takes what is left, at least 150.
    readonly property var fixedWidths: [100, 100, 116, 116, 128, 64]
    readonly property real customerMinimum: 150
    // 910: whole beside the shell's slim rail at the window's smallest size (1024x640).
    readonly property real minimumWidth: 2 * margin + 6 * 16 + customerMinimum
                                         + fixedWidths.reduce((a, b) => a + b, 0)
    readonly property real contentWidth: Math.max(width, minimumWidth)
    readonly property real sidewaysRoom: Math.max(0, contentWidth - width)
    readonly property var columnWidths: {
        const rest = contentWidth - 2 * margin - fixedWidths.reduce((a, b) => a + b, 0) - 6 * 16
        return [Math.max(customerMinimum, rest)].concat(fixedWidths)
    }
    onSidewaysRoomChanged: if (sideways > sidewaysRoom) sideways = sidewaysRoom

    // Scrolls sideways just enough for the span [left, right] of the columns to be seen.
    function reveal(left, right) {
        if (right - sideways > width) sideways = Math.min(sidewaysRoom, right - width)
        if (left < sideways) sideways = Math.max(0, left)
    }
}
