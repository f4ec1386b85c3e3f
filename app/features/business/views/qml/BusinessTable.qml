import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The desktop table of the business pages, in a card, drawn like the kit's data table:
// a muted heading row, then one row per entry (48 to 60 high) separated by lines; with no
// rows only the empty text. A column with a width in `fittedWidths` (what its heading and
// cells need) takes that; the others share the rest by `weights`. A row delegate places
// its cells with cellX(i) and cellWidth(i) and reads its entry as `modelData`.
PazunoCard {
    id: table
    property var columns: []
    property var weights: []
    property var fittedWidths: []
    property var rows: []
    property string emptyText: "Nothing to show yet."
    property Component rowDelegate: null
    readonly property real margin: 16
    readonly property real gap: 12
    readonly property real totalWeight: {
        let total = 0
        for (let i = 0; i < columns.length; ++i) if (!(fittedWidths[i] > 0)) total += (weights[i] || 1)
        return Math.max(1, total)
    }
    // The width left to the weighted columns.
    readonly property real sharedWidth: {
        let left = width - 2 * margin - gap * (columns.length - 1)
        for (let i = 0; i < columns.length; ++i) if (fittedWidths[i] > 0) left -= fittedWidths[i]
        return Math.max(0, left)
    }
    function cellWidth(i) {
        if (fittedWidths[i] > 0) return fittedWidths[i]
        return sharedWidth * (weights[i] || 1) / totalWeight
    }
    function cellX(i) {
        let x = margin
        for (let c = 0; c < i; ++c) x += cellWidth(c) + gap
        return x
    }

    padding: 0
    clip_: true
    implicitHeight: rows.length === 0 ? 120 : body.implicitHeight

    KitText {
        objectName: "emptyText"
        visible: table.rows.length === 0
        anchors.centerIn: parent
        text: table.emptyText
        color: Theme.colors.textMuted
    }

    Column {
        id: body
        visible: table.rows.length > 0
        width: parent.width
        Rectangle {
            width: parent.width
            height: 48
            color: Theme.colors.surfaceMuted
            radius: Theme.ext.cardRadius
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }
            Repeater {
                model: table.columns
                KitText {
                    required property int index
                    required property var modelData
                    x: table.cellX(index)
                    width: table.cellWidth(index)
                    height: 48
                    verticalAlignment: Text.AlignVCenter
                    text: String(modelData)
                    textStyle: Theme.text.labelLarge
                    weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
            }
        }
        Repeater {
            model: table.rows
            Item {
                id: rowItem
                objectName: "tableRow"
                required property var modelData
                required property int index
                width: body.width
                height: Math.min(60, Math.max(48, (cells.item ? cells.item.implicitHeight : 0) + 16))
                Rectangle { visible: rowItem.index > 0; width: parent.width; height: 1; color: Theme.colors.border }
                Loader {
                    id: cells
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: table.rowDelegate
                    property var modelData: rowItem.modelData
                }
            }
        }
    }
}
