import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One line of the totals card: the label in secondary text on the left, the amount on
// the right (semibold, one line), in the line's colour.
RowLayout {
    id: line
    property string label
    property real amount: 0
    property color color: Theme.colors.textPrimary
    spacing: 12
    KitText {
        Layout.fillWidth: true
        text: line.label
        color: Theme.colors.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    // Never cut: the label gives way instead.
    PazunoMoney {
        ellipsize: false
        horizontalAlignment: Text.AlignRight
        amount: line.amount
        color: line.color
        font.weight: Font.DemiBold
    }
}
