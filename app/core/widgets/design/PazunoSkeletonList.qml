import QtQuick
import Pazuno.Design

// A column of skeleton rows, exactly as tall as its cards; it does not scroll.
Item {
    id: list
    property int count: 6
    property bool trailing: false
    implicitWidth: 320
    implicitHeight: count * 60
    Column {
        width: list.width
        Repeater {
            model: list.count
            PazunoSkeletonCard { width: list.width; height: 60; trailing: list.trailing }
        }
    }
}
