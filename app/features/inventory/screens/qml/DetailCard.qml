import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A card of the wide product screen with its heading (icon and title).
PazunoCard {
    id: card
    property string iconName: "info"
    property string title: ""
    default property alias body: column.data
    implicitHeight: column.implicitHeight + 2 * padding + heading.implicitHeight + 12
    backgroundColor: Theme.colors.surface
    RowLayout {
        id: heading
        width: parent.width
        spacing: 8
        PazunoIcon { name: card.iconName; size: 18; color: Theme.scheme.primary }
        KitText {
            Layout.fillWidth: true
            text: card.title
            textStyle: Theme.text.titleSmall
            font.family: "Plus Jakarta Sans"
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
    }
    ColumnLayout {
        id: column
        y: heading.implicitHeight + 12
        width: parent.width
        spacing: 10
    }
}
