import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A titled card of settings rows: the title above, then the rows in one clipped card
// with a divider between two rows, indented past the icon column. `rows` are
// {id, title, subtitle, icon, route}; a row's activation emits `opened` with its route.
Column {
    id: section
    property string title
    property var rows: []
    property bool danger: false
    signal opened(string route)

    spacing: 8
    KitText {
        objectName: "sectionCardTitle"
        x: 4
        width: section.width - 8
        text: section.title
        textStyle: Theme.text.titleSmall
        weight: Font.Bold
        color: section.danger ? Theme.colors.danger : Theme.colors.textPrimary
    }
    PazunoCard {
        width: section.width
        height: column.implicitHeight
        padding: 0
        clip_: true
        borderColor: section.danger ? Kit.alpha(Theme.colors.danger, 0.35) : Theme.colors.border
        Column {
            id: column
            width: parent.width
            Repeater {
                model: section.rows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: column.width
                    Rectangle {
                        visible: index > 0
                        x: 72
                        width: parent.width - 72
                        height: 1
                        color: Theme.colors.border
                    }
                    SettingsNavTile {
                        objectName: modelData.id
                        width: parent.width
                        iconName: modelData.icon
                        title: modelData.title
                        subtitle: modelData.subtitle
                        route: modelData.route
                        danger: section.danger
                        onActivated: (route) => section.opened(route)
                    }
                }
            }
        }
    }
}
