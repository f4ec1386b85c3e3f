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
    // The tops of the shown rows after the first (rows of no height are not rows).
    readonly property var dividerOffsets: {
        const tops = []
        const shown = rowsColumn.visibleChildren
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].height <= 0) continue
            tops.push(shown[i].y)
        }
        return tops.slice(1)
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
