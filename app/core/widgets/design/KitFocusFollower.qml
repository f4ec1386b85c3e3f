import QtQuick
import Pazuno.Design

// Scrolls the flickable so that the item given the keyboard focus inside it is in view
// (Tab through a long list of rows or cards would otherwise leave the focus off screen).
Connections {
    property Flickable flickable
    target: flickable ? flickable.Window.window : null
    // The handler reads the follower's own properties by name: the root's id is not in
    // scope inside a Connections handler of the component's own file.
    function onActiveFocusItemChanged() {
        // The focus also moves while the page is being torn down.
        const view = flickable
        if (!view) return
        const window = view.Window.window
        const item = window ? window.activeFocusItem : null
        let ancestor = item
        while (ancestor && ancestor !== view.contentItem) ancestor = ancestor.parent
        if (!ancestor) return
        // Clear of the "more below" cue a scrolling area may have at its foot.
        const margin = PazunoSheets.cueHeight
        // The whole of what the focused item belongs to comes into view where it fits: a
        // field's label and help with its input, a row of two fields together.
        let shown = item
        while (shown.parent && shown.parent !== view.contentItem
               && shown.parent.height <= view.height - 2 * margin)
            shown = shown.parent
        const top = shown.mapToItem(view.contentItem, 0, 0).y
        const bottom = top + shown.height
        const limit = Math.max(0, view.contentHeight - view.height)
        if (top < view.contentY) view.contentY = Math.max(0, top - margin)
        else if (bottom > view.contentY + view.height - margin)
            view.contentY = Math.min(limit, bottom - view.height + margin)
    }
}
