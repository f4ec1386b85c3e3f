import QtQuick

// The form of an adaptive page: `wideForm` from `breakpoint` (720) logical pixels of the
// page's width (or where `wideWhen`, when a page sets it, holds), `narrowForm` below,
// chosen again at every width change. Nothing is built while the page's width is 0: the
// router creates a page before it lays it out, and a form chosen then would be the narrow
// one, built only to be thrown away at the first layout. `ready` holds the build back
// further (say, until the page's controller exists). The choice is one binding over the
// width itself: split over several, one could see the new width before another and build
// the wrong form for a moment.
//
// The keyboard: the loader is the page's focus. A page takes the keyboard before its
// first layout, so a form built later while the loader holds the keyboard is handed it;
// while the keyboard is elsewhere (a hidden page rebuilt by a resize) the loader hands
// nothing on.
Loader {
    id: form
    // The page (the loader's parent unless set).
    property Item widthOf: parent
    // The page's own rule for the wide form, instead of its width (undefined: none).
    property var wideWhen: undefined
    property Component wideForm
    property Component narrowForm
    property bool ready: true
    property real breakpoint: 720

    anchors.fill: parent
    focus: true
    sourceComponent: !ready || widthOf === null || widthOf.width <= 0 ? null
                   : (wideWhen === undefined ? widthOf.width >= breakpoint : wideWhen)
                     ? wideForm : narrowForm
    onLoaded: {
        if (!form.activeFocus) return
        // A form that took the keyboard itself (its field focused as it was built) keeps it.
        for (let at = form.Window.activeFocusItem; at; at = at.parent)
            if (at === form.item) return
        form.item.forceActiveFocus()
    }
}
