import QtQuick
import Pazuno.Design

// The placeholder of a list row: a picture, two lines and, with `trailing`, an amount.
Item {
    id: card
    property bool trailing: false
    implicitWidth: 320
    implicitHeight: 44 + 16

    PazunoSkeletonBox { x: 16; y: 8; boxWidth: 44; boxHeight: 44; cornerRadius: 12 }
    Column {
        x: 16 + 44 + 12
        y: 8 + (44 - height) / 2
        width: card.width - x - 16 - (card.trailing ? 60 + 12 : 0)
        spacing: 8
        PazunoSkeletonBox { boxWidth: parent.width; boxHeight: 14; cornerRadius: 6 }
        PazunoSkeletonBox { boxWidth: Math.min(120, parent.width); boxHeight: 12; cornerRadius: 6 }
    }
    PazunoSkeletonBox {
        visible: card.trailing
        x: card.width - 16 - 60
        y: 8 + (44 - 14) / 2
        boxWidth: 60; boxHeight: 14; cornerRadius: 6
    }
}
