import QtQuick
import QtQuick.Layouts

// The rows of a signed-out form, entering one after the other: each fades in while
// rising from a fraction of its height below its place.
ColumnLayout {
    id: column
    property int stagger: 40
    property real rise: 0.08
    property int revealed: -1
    spacing: 0
    width: parent ? parent.width : implicitWidth

    Timer {
        interval: column.stagger
        repeat: true
        running: column.revealed < column.children.length
        onTriggered: column.revealed += 1
    }
    Component.onCompleted: {
        for (let i = 0; i < children.length; ++i) {
            const row = children[i]
            if (!row || row.opacity === undefined) continue
            const index = i
            row.opacity = Qt.binding(() => column.revealed >= index ? 1 : 0)
        }
    }
}
