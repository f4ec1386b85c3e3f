import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The content of a product list by the list state's choice: placeholders, the error with
// "Try again", the empty state, or the list itself (given as `list`).
Item {
    id: area
    required property var listState
    property Component list: null
    property Component skeleton: null

    PazunoEmptyState {
        objectName: "errorState"
        anchors.fill: parent
        visible: area.listState.content === "error"
        error: true
        title: Kit.tr("Couldn't load your products", "Ba a iya loda kayayyakinku ba")
        message: area.listState.errorMessage
        icon: "cloud_off"
        actionLabel: Kit.tr("Try again", "Sake gwadawa")
        actionIcon: "refresh"
        hasAction: true
        onAction: area.listState.refresh()
    }
    PazunoEmptyState {
        objectName: "emptyState"
        anchors.fill: parent
        visible: area.listState.content === "empty"
        title: area.listState.emptyTitle
        message: area.listState.emptyMessage
        icon: area.listState.emptyIcon
    }
    Loader {
        objectName: "skeletonLoader"
        anchors.fill: parent
        active: area.listState.content === "skeleton"
        sourceComponent: area.skeleton
    }
    Loader {
        anchors.fill: parent
        active: area.listState.content === "items"
        sourceComponent: area.list
    }
}
