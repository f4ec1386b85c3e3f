import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The low-stock screens' empty and no-match states (the list itself is the caller's).
Item {
    id: content
    required property var lowState
    property string inventoryLabel: Kit.tr("View inventory", "Duba kayayyaki")
    signal clearSearch()
    implicitHeight: 360

    PazunoEmptyState {
        objectName: "stockLooksGood"
        anchors.fill: parent
        visible: content.lowState.content === "empty"
        title: Kit.tr("Stock looks good", "Kaya suna nan lafiya")
        message: Kit.tr("No products are running low right now.", "Babu kayan da ya kusa ƙarewa yanzu.")
        icon: "check_circle"
        actionLabel: content.inventoryLabel
        actionIcon: "inventory"
        hasAction: true
        onAction: content.lowState.goToInventory()
    }
    PazunoEmptyState {
        objectName: "noMatches"
        anchors.fill: parent
        visible: content.lowState.content === "noMatch"
        title: Kit.tr("No matches", "Ba a sami komai ba")
        message: content.lowState.noMatchMessage
        icon: "search_off"
        actionLabel: Kit.tr("Clear search", "Share nema")
        actionIcon: "close"
        hasAction: true
        onAction: content.clearSearch()
    }
}
