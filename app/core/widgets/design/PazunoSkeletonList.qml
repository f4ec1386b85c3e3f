import QtQuick
import Pazuno.Design

// A column of skeleton rows, exactly as tall as its cards; it does not scroll.
Column {
    id: list
    property int count: 6
    property bool trailing: false
    width: parent ? parent.width : 320
    Repeater {
        model: list.count
        PazunoSkeletonCard { width: list.width; trailing: list.trailing }
    }
}
