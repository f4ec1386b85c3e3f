import QtQuick
import Pazuno.Design

// A column of skeleton rows, exactly as tall as its cards; it does not scroll.
Column {
    property int count: 6
    property bool trailing: false
    width: parent ? parent.width : 320
    Repeater {
        model: count
        PazunoSkeletonCard { width: parent.width; trailing: parent.trailing }
    }
}
