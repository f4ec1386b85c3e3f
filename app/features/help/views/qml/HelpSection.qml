import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Help

// A titled block of tutorial cards; nothing when it has none.
ColumnLayout {
    id: section
    property string title: ""
    property string icon: ""
    property var cards: []

    visible: cards.length > 0
    spacing: 12
    RowLayout {
        spacing: 8
        Accessible.role: Accessible.Heading
        Accessible.name: section.title
        PazunoIcon {
            visible: section.icon !== ""
            name: section.icon
            size: 20
            color: Theme.colors.brand
        }
        KitText {
            text: section.title
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
    }
    TutorialCardGrid {
        Layout.fillWidth: true
        cards: section.cards
    }
}
