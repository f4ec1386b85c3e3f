import QtQuick
import Pazuno.Design

// Skeleton rows as the delegate set of an enclosing list: use it as a ListView whose
// rows are built lazily, each its own position for assistive technology.
ListView {
    property int cards: 6
    property bool trailing: false
    model: cards
    interactive: false
    implicitHeight: cards * 60
    implicitWidth: 320
    delegate: PazunoSkeletonCard {
        required property int index
        width: ListView.view.width
        height: 60
        trailing: ListView.view.trailing
        Accessible.name: (index + 1) + " / " + ListView.view.cards
    }
}
