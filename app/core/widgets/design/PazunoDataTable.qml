import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The table of the desktop list screens. `columns`: the labels; `rows`: a list of rows,
// each a list of cell texts. With no rows only the empty text shows. A narrow table is
// stretched to the width. A wide one first fits itself: its column spacing closes up to
// 16, then its text columns give up width (their texts elided, down to 56 each); the
// columns of naira figures keep theirs, so no figure is cut at the edge. What still does
// not fit scrolls sideways with its headings, while the footer below stays put.
Item {
    id: table
    property var columns: []
    property var rows: []
    property string emptyText: ""
    property Component footer: null
    property real columnSpacing: 56
    property real horizontalMargin: 24
    property Flickable verticalScroller: scroller
    readonly property string shownEmptyText: emptyText !== "" ? emptyText
        : Kit.tr("Nothing to show yet.", "Babu abin nunawa tukuna.")
    signal rowTapped(int row)

    implicitWidth: 320
    implicitHeight: rows.length === 0 ? 120 : Math.min(480, grid.implicitHeight + 8)

    // The natural width of each column: its widest heading or cell.
    readonly property var columnWidths: {
        const widths = []
        for (let c = 0; c < columns.length; ++c) {
            let w = headingMetrics.advanceWidth(String(columns[c]))
            for (let r = 0; r < rows.length; ++r)
                w = Math.max(w, cellMetrics.advanceWidth(String(rows[r][c] ?? "")))
            // A little room over the measured text: letter spacing and rounding of the style.
            widths.push(Math.ceil(w * 1.1) + 8)
        }
        return widths
    }
    readonly property real naturalWidth: {
        let total = 2 * horizontalMargin
        for (let i = 0; i < columnWidths.length; ++i) total += columnWidths[i]
        return total + Math.max(0, columnWidths.length - 1) * columnSpacing
    }
    readonly property real stretch: rows.length > 0 && naturalWidth < width
        ? (width - naturalWidth) / Math.max(1, columns.length) : 0
    // A column whose cells hold a naira figure: never narrowed.
    readonly property var figureColumns: {
        const out = []
        for (let c = 0; c < columns.length; ++c) {
            let figures = false
            for (let r = 0; r < rows.length && !figures; ++r)
                figures = String(rows[r][c] ?? "").indexOf("\u20A6") >= 0
            out.push(figures)
        }
        return out
    }
    // The spacing between columns: as given, closed up (to 16 at the least) while the
    // table is wider than its box.
    readonly property real shownSpacing: {
        const gaps = Math.max(0, columns.length - 1)
        const least = Math.min(columnSpacing, 16)
        if (gaps === 0 || naturalWidth <= width) return columnSpacing
        return Math.max(least, columnSpacing - (naturalWidth - width) / gaps)
    }
    // The width each column is given: its natural width (stretched in a narrow table),
    // less what a text column gives up where the table is still too wide.
    readonly property var shownWidths: {
        const out = []
        const gaps = Math.max(0, columns.length - 1)
        const total = naturalWidth - gaps * (columnSpacing - shownSpacing)
        const excess = total - width
        let spare = 0
        for (let c = 0; c < columnWidths.length; ++c)
            if (!figureColumns[c]) spare += Math.max(0, columnWidths[c] - Math.min(columnWidths[c], 56))
        const share = excess > 0 && spare > 0 ? Math.min(1, excess / spare) : 0
        for (let c = 0; c < columnWidths.length; ++c) {
            const w = columnWidths[c]
            const give = figureColumns[c] ? 0 : (w - Math.min(w, 56)) * share
            out.push(Math.floor(w - give + stretch))
        }
        return out
    }
    readonly property real shownWidth: {
        let total = 2 * horizontalMargin
        for (let i = 0; i < shownWidths.length; ++i) total += shownWidths[i]
        return total + Math.max(0, shownWidths.length - 1) * shownSpacing
    }

    FontMetrics {
        id: headingMetrics
        font.family: Theme.text.labelLarge.family
        font.pixelSize: Theme.text.labelLarge.size
        font.weight: Font.DemiBold
    }
    FontMetrics {
        id: cellMetrics
        font.family: Theme.text.bodyMedium.family
        font.pixelSize: Theme.text.bodyMedium.size
    }

    KitText {
        objectName: "emptyText"
        visible: table.rows.length === 0
        anchors.centerIn: parent
        text: table.shownEmptyText
        textStyle: Theme.text.bodyMedium
        color: Theme.colors.textMuted
    }

    Flickable {
        id: scroller
        visible: table.rows.length > 0
        anchors.fill: parent
        contentWidth: width
        contentHeight: grid.implicitHeight + (footerLoader.item ? footerLoader.item.height : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}
        Column {
            width: scroller.width
            Flickable {
                id: sideways
                objectName: "sideways"
                width: parent.width
                height: grid.implicitHeight
                contentWidth: Math.max(width, table.shownWidth)
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.horizontal: KitScrollBar {}
                Column {
                    id: grid
                    width: sideways.contentWidth
                    Rectangle {
                        objectName: "headingRow"
                        width: parent.width
                        height: 48
                        color: Theme.colors.surfaceMuted
                        Row {
                            x: table.horizontalMargin
                            height: parent.height
                            spacing: table.shownSpacing
                            Repeater {
                                model: table.columns
                                KitText {
                                    required property int index
                                    required property var modelData
                                    width: table.shownWidths[index] ?? 0
                                    height: parent.height
                                    text: String(modelData)
                                    textStyle: Theme.text.labelLarge
                                    weight: Font.DemiBold
                                    color: Theme.colors.textSecondary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                    Repeater {
                        model: table.rows
                        Rectangle {
                            id: rowItem
                            required property int index
                            required property var modelData
                            width: grid.width
                            height: Math.min(60, Math.max(48, cells.implicitHeight + 16))
                            color: rowArea.containsMouse ? Theme.colors.surfaceMuted : Theme.colors.surface
                            Rectangle { width: parent.width; height: 1; color: Theme.colors.border; anchors.bottom: parent.bottom }
                            Row {
                                id: cells
                                x: table.horizontalMargin
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: table.shownSpacing
                                Repeater {
                                    model: rowItem.modelData
                                    KitText {
                                        required property int index
                                        required property var modelData
                                        width: table.shownWidths[index] ?? 0
                                        text: String(modelData ?? "")
                                        textStyle: Theme.text.bodyMedium
                                        color: Theme.colors.textPrimary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }
                            MouseArea {
                                id: rowArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: table.rowTapped(rowItem.index)
                            }
                        }
                    }
                }
            }
            Loader {
                id: footerLoader
                width: parent.width
                active: table.footer !== null
                sourceComponent: table.footer
            }
        }
    }
}
