import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The dots of the tour; the current one is stretched and green. A tap opens that page.
Row {
    id: indicator
    property int count: 4
    property int current: 0
    signal pageRequested(int index)
    spacing: 6
    Repeater {
        model: indicator.count
        Rectangle {
            required property int index
            objectName: "dot_" + index
            height: 8
            width: index === indicator.current ? 24 : 8
            radius: 4
            color: index === indicator.current ? "#4ADE80" : Kit.alpha(Theme.colors.onPlate, 0.25)
            Behavior on width { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: indicator.pageRequested(parent.index) }
        }
    }
}
