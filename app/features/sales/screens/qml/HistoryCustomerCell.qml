import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The first cell of a history table row: the name on one line over a smaller, muted
// subtitle on one line, both cut with an ellipsis; at most 220 wide, aligned at the start.
Item {
    id: cell
    objectName: "customerCell"
    property string name: ""
    property string subtitle: ""
    readonly property alias nameItem: nameText
    readonly property alias subtitleItem: subtitleText

    implicitWidth: Math.min(220, Math.max(nameText.implicitWidth, subtitleText.implicitWidth))
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: Math.min(220, cell.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        KitText {
            id: nameText
            objectName: "customerName"
            width: parent.width
            text: cell.name
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        KitText {
            id: subtitleText
            objectName: "customerSubtitle"
            width: parent.width
            text: cell.subtitle
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
