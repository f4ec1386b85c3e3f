pragma Singleton
import QtQuick
import QtQuick.Controls.Basic

// The three ways screens open confirmations and modal panels, and the sync status
// sheet. Each returns a promise of the value the dialog or sheet closed with
// (undefined when closed without one).
QtObject {
    id: sheets

    // The item dialogs are placed on: the top of the window that holds `context`.
    function hostOf(context) {
        let item = context
        while (item && item.parent) item = item.parent
        return item
    }

    // options: confirmLabel, icon, message, title (required); onConfirm, onCancel,
    // cancelText (null for a single button; default "Cancel"), dismissible (true),
    // iconColor, isDestructive (false), alternateLabel and alternateIcon (a full-width
    // outlined button above the two) with onAlternate.
    function showPazunoDialog(context, options) {
        const component = Qt.createComponent("PazunoDialog.qml")
        const hasCancel = options.cancelText !== null
        const properties = {
            iconName: options.icon,
            title: options.title,
            message: options.message,
            confirmLabel: options.confirmLabel,
            hasCancel: hasCancel,
            dismissible: options.dismissible !== undefined ? options.dismissible : true
        }
        if (hasCancel && options.cancelText !== undefined) properties.cancelLabel = options.cancelText
        if (options.alternateLabel) properties.alternateLabel = options.alternateLabel
        if (options.alternateIcon) properties.alternateIcon = options.alternateIcon
        if (options.iconColor !== undefined) properties.iconColor = options.iconColor
        else properties.destructive = options.isDestructive === true
        const host = hostOf(context)
        // The keys go back where they were once the dialog is answered: a keyboard user
        // who declined carries on from the same field (unless the item went meanwhile).
        const focusBefore = host ? host.Window.activeFocusItem : null
        const dialog = component.createObject(host, properties)
        return new Promise(function (resolve) {
            dialog.finished.connect(function (outcome) {
                dialog.destroy()
                if (focusBefore && focusBefore.visible && focusBefore.enabled)
                    focusBefore.forceActiveFocus()
                // The actions run after the dialog has left the screen.
                if (outcome === "confirm" && options.onConfirm) options.onConfirm()
                else if (outcome === "cancel" && options.onCancel) options.onCancel()
                else if (outcome === "alternate" && options.onAlternate) options.onAlternate()
                resolve(undefined)
            })
            dialog.open()
        })
    }

    // child: a Component; properties: set on its item. The item may declare `sheet`
    // (to call sheet.finish(value)).
    function showPazunoBottomSheet(context, child, properties) {
        return openPanel("PazunoBottomSheet.qml", context, child, properties)
    }

    // builder: a Component whose item may declare `inDialog` (true in the dialog form on
    // windows 720 or more wide, false in the bottom sheet) and `sheet`.
    function showPazunoAdaptiveSheet(context, builder, properties) {
        const host = hostOf(context)
        const wide = host && host.width >= 720
        return openPanel(wide ? "PazunoAdaptiveDialog.qml" : "PazunoBottomSheet.qml",
                         context, builder, properties)
    }

    function openPanel(file, context, child, properties) {
        const component = Qt.createComponent(file)
        const panel = component.createObject(hostOf(context), {
            contentComponent: child,
            contentProperties: properties || {}
        })
        return new Promise(function (resolve) {
            panel.finished.connect(function (result) {
                panel.destroy()
                resolve(result)
            })
            panel.open()
        })
    }

    // Where the keys go when a dialog or a sheet opens on its content (`parts`: the
    // content's items, in order): its first field; with no field, its first answer that
    // destroys nothing. Content that gave the keys to an item of its own keeps that choice.
    function focusFirstStop(parts) {
        const roots = parts.filter(function (part) { return part })
        if (roots.length === 0) return
        const window = roots[0].Window.window
        for (let item = window ? window.activeFocusItem : null; item; item = item.parent)
            if (roots.indexOf(item) >= 0) return
        const takesKeys = function (item) {
            return item.visible && item.enabled && item.activeFocusOnTab
        }
        const isField = function (item) {
            return item.cursorPosition !== undefined && item.readOnly !== true
        }
        const first = function (item, wanted) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible) continue
                if (takesKeys(child) && wanted(child)) return child
                const inner = first(child, wanted)
                if (inner) return inner
            }
            return null
        }
        const firstOf = function (wanted) {
            for (let i = 0; i < roots.length; ++i) {
                const found = first(roots[i], wanted)
                if (found) return found
            }
            return null
        }
        // An answer of the kit's (a full-width button) before any other harmless stop.
        const stop = firstOf(isField)
            || firstOf(function (item) { return item.destructive === false })
            || firstOf(function (item) { return item.destructive !== true })
        if (stop) stop.forceActiveFocus(Qt.TabFocusReason)
    }

    // The height of KitScrollCue: the strip of a scrolling area's foot where the next row
    // begins, faded, under the chevron.
    readonly property real cueHeight: 24

    // The rows of scrolling content: the first item under `top` with more than one visible
    // child (a dialog's content is usually one column of rows).
    function rowsOf(top) {
        let item = top
        for (let depth = 0; item && depth < 8; ++depth) {
            const shown = []
            for (let i = 0; i < item.children.length; ++i)
                if (item.children[i].visible) shown.push(item.children[i])
            if (shown.length !== 1) return item
            item = shown[0]
        }
        return item
    }

    // The height of a scrolling area over `top` (content `contentHeight` tall) given at
    // most `room`: the whole content when it fits; otherwise the area ends a cue's height
    // below the last row of `top` that is whole within the room, so the next row only
    // begins under the cue (KitScrollCue) and no control is cut in half above it. The room
    // itself where no row fits.
    function foldHeight(top, contentHeight, room) {
        if (contentHeight <= room) return contentHeight
        const rows = rowsOf(top)
        if (!rows) return room
        let offset = 0
        for (let item = rows; item && item !== top; item = item.parent) offset += item.y
        let fold = 0
        for (let i = 0; i < rows.children.length; ++i) {
            const row = rows.children[i]
            if (!row.visible || row.height <= 0) continue
            const end = offset + row.y + row.height + cueHeight
            if (end <= room && end > fold) fold = end
        }
        return fold > 0 ? fold : room
    }

    // Scrolls the scrolling area that holds `item` until the item is whole in view, clear
    // of the cue at its foot: for the control a message asks the user to answer.
    function reveal(item) {
        let view = item ? item.parent : null
        while (view && view.flickableDirection === undefined) view = view.parent
        if (!view) return
        const top = item.mapToItem(view.contentItem, 0, 0).y
        const bottom = top + item.height
        const limit = Math.max(0, view.contentHeight - view.height)
        if (top < view.contentY) view.contentY = Math.max(0, top - cueHeight)
        else if (bottom > view.contentY + view.height - cueHeight)
            view.contentY = Math.min(limit, bottom - view.height + cueHeight)
    }

    // The sheet a tap on the connection badge opens, with the values of that moment.
    function showSyncStatusSheet(context, indicators) {
        const component = Qt.createComponent("SyncStatusSheet.qml")
        return showPazunoBottomSheet(context, component, {
            indicators: indicators,
            opened: indicators.openSheet()
        })
    }
}
