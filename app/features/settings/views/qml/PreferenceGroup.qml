import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A titled card of rows: the title (semi-bold, muted) above a card whose children fill
// its width one under the other, with a 1-pixel divider between two of them.
ColumnLayout {
    id: group
    property string title
    property real innerSpacing: 0
    default property alias rows: rowsColumn.data
    // Where the dividers go: between two shown rows, in the middle of the gap between
    // them (a row's own top margin included), so a divider never touches the row under
    // it. Rows of no height are not rows.
    readonly property var dividerOffsets: {
        const offsets = []
        const shown = rowsColumn.visibleChildren
        let previousBottom = -1
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].height <= 0) continue
            if (previousBottom >= 0)
                offsets.push(Math.round((previousBottom + shown[i].y) / 2))
            previousBottom = shown[i].y + shown[i].height
        }
        return offsets
    }

    spacing: 8
    KitText {
        Layout.fillWidth: true
        text: group.title
        textStyle: Theme.text.labelLarge
        weight: Font.DemiBold
        color: Theme.colors.textMuted
    }
    PazunoCard {
        objectName: "preferenceCard"
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight + 2 * group.innerSpacing
        padding: group.innerSpacing
        clip_: true
        ColumnLayout {
            id: rowsColumn
            width: parent.width
            spacing: 0
        }
        // A divider above every shown row but the first.
        Repeater {
            model: group.dividerOffsets
            delegate: Rectangle {
                required property real modelData
                objectName: "preferenceDivider"
                y: modelData
                width: rowsColumn.width
                height: 1
                color: Theme.colors.border
            }
        }
    }
}
