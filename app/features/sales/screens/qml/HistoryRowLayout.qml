import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The column headings of the wide history table, on the same grid as its rows
// (HistoryTableRow): margin 16, spacing 20, the widths given by the screen.
Row {
    id: headings
    property var cells: []
    // The four column widths (DesktopSalesHistoryScreen.columns).
    property var columns: [0, 0, 0, 0]
    leftPadding: 16
    rightPadding: 16
    spacing: 20
    Repeater {
        model: headings.cells
        KitText {
            required property string modelData
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: headings.columns[index]
            text: modelData
            textStyle: Theme.text.labelMedium
            weight: Font.DemiBold
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
        }
    }
}
