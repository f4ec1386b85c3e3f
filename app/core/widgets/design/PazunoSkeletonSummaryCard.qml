import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// A label, a figure and a caption waiting for their data.
Item {
    implicitWidth: 160
    implicitHeight: column.implicitHeight + 16
    ColumnLayout {
        id: column
        x: 8; y: 8
        spacing: 10
        PazunoSkeletonBox { boxWidth: 80; boxHeight: 12; cornerRadius: 6 }
        PazunoSkeletonBox { boxWidth: 120; boxHeight: 22; cornerRadius: 8 }
        PazunoSkeletonBox { boxWidth: 60; boxHeight: 10; cornerRadius: 6 }
    }
}
