import QtQuick
import Pazuno.Design

// A fixed-height header pinned at the top of a scroll view (the record-sales screen's
// search and filters): its content on a surface-coloured background filling it.
Rectangle {
    default property alias content: inner.data
    property real headerHeight: 64
    implicitWidth: 320
    implicitHeight: headerHeight
    height: headerHeight
    color: Theme.colors.surface
    z: 2
    Item { id: inner; anchors.fill: parent }
}
