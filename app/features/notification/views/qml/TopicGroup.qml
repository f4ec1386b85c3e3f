import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// A titled group of topics: the heading, then one card with the rows divided by lines.
ColumnLayout {
    id: group
    property string title: ""
    // The rows' topics.
    property var topics: []
    signal toggleRequested(string topicId)

    spacing: 8
    KitText {
        text: group.title
        textStyle: Theme.text.titleSmall
        weight: Font.Bold
        color: Theme.colors.textPrimary
        Accessible.role: Accessible.Heading
    }
    PazunoCard {
        Layout.fillWidth: true
        padding: 0
        clip_: true
        Column {
            id: rows
            width: parent.width
            // One row per place: a change of a topic's state updates its row in place, so
            // the keyboard focus stays on it.
            Repeater {
                model: group.topics.length
                Column {
                    required property int index
                    readonly property var modelData: group.topics[index]
                    width: rows.width
                    Rectangle {
                        visible: index > 0
                        width: parent.width
                        height: 1
                        color: Theme.colors.border
                    }
                    TopicRow {
                        objectName: "topic_" + modelData.id
                        width: parent.width
                        topic: modelData
                        onToggleRequested: group.toggleRequested(modelData.id)
                    }
                }
            }
        }
    }
}
