import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The placeholder of a list row: a picture, two lines and, with `trailing`, an amount.
Item {
    id: card
    property bool trailing: false
    implicitWidth: 320
    implicitHeight: 44 + 16
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.topMargin: 8; anchors.bottomMargin: 8
        spacing: 12
        PazunoSkeletonBox { boxWidth: 44; boxHeight: 44; cornerRadius: 12 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 14; cornerRadius: 6 }
            PazunoSkeletonBox { boxWidth: 120; boxHeight: 12; cornerRadius: 6 }
        }
        PazunoSkeletonBox { visible: card.trailing; boxWidth: 60; boxHeight: 14; cornerRadius: 6 }
    }
}
