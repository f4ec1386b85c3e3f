import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The wide table's heading row (the top of its card), in the table's measures.
Rectangle {
    id: heading
    objectName: "debtTableHeading"
    required property DebtDesktopTable table
    width: table.width
    height: table.headingHeight
    radius: Theme.ext.cardRadius
    color: Theme.colors.surfaceMuted
    clip: true
    // The lower corners square: the rows follow.
    Rectangle {
        width: parent.width
        height: parent.radius
        anchors.bottom: parent.bottom
        color: parent.color
    }
    Row {
        x: heading.table.margin - heading.table.sideways
        height: parent.height
        spacing: 16
        Repeater {
            model: [Kit.tr("Customer", "Abokin ciniki"), Kit.tr("Due date", "Ranar biya"),
                    Kit.tr("Status", "Matsayi"), Kit.tr("Total", "Jimilla"),
                    Kit.tr("Paid", "An biya"), Kit.tr("Balance owed", "Sauran bashi"),
                    Kit.tr("Actions", "Ayyuka")]
            KitText {
                required property int index
                required property string modelData
                width: heading.table.columnWidths[index]
                height: parent.height
                text: modelData
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: index >= 3 && index <= 5 ? Text.AlignRight : Text.AlignLeft
            }
        }
    }
}
