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

    spacing: 8
    KitText {
        Layout.fillWidth: true
        text: group.title
        textStyle: Theme.text.labelLarge
        weight: Font.DemiBold
        color: Theme.colors.textMuted
    }
    PazunoCard {
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight + 2 * group.innerSpacing
        padding: group.innerSpacing
        clip_: true
        ColumnLayout {
            id: rowsColumn
            width: parent.width
            spacing: 0
        }
        // The dividers between visible rows.
        Repeater {
            model: rowsColumn.visibleChildren.length > 1 ? rowsColumn.visibleChildren.length - 1 : 0
            delegate: Rectangle {
                required property int index
                readonly property Item below: rowsColumn.visibleChildren[index + 1] || null
                objectName: "preferenceDivider"
                x: 0
                y: below ? below.y + group.innerSpacing : 0
                width: parent ? parent.width : 0
                height: 1
                color: Theme.colors.border
            }
        }
    }
}
