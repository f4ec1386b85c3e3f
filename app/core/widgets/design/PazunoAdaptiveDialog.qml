import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The dialog form of PazunoSheets.showPazunoAdaptiveSheet on windows 720 or more wide:
// content at most 480 wide in a scrolling area padded 24, corners of 24. The content
// ends it with a value through `sheet.finish(value)`.
Popup {
    id: sheet
    property Component contentComponent: null
    property var contentProperties: ({})
    property var result: undefined
    signal finished(var result)

    function finish(value) {
        result = value
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(480 + 48, (parent ? parent.width : 528) - 48)
    height: Math.min(scroller.contentHeight + 48, (parent ? parent.height : 640) - 48)
    padding: 24
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }

    onOpened: RefreshScopes.modalOpened(sheet.parent)
    onClosed: {
        RefreshScopes.modalClosed(sheet.parent)
        sheet.finished(sheet.result)
    }

    background: Rectangle {
        radius: Theme.ext.radiusXl
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }
    // A field the keyboard reaches below the fold scrolls into view.
    KitFocusFollower { flickable: scroller }
    contentItem: Flickable {
        id: scroller
        clip: true
        contentWidth: width
        contentHeight: content.item ? content.item.implicitHeight : 0
        boundsBehavior: Flickable.StopAtBounds
        Loader {
            id: content
            width: scroller.width
            sourceComponent: sheet.contentComponent
            onLoaded: {
                for (const key in sheet.contentProperties) item[key] = sheet.contentProperties[key]
                if (item.hasOwnProperty("sheet")) item.sheet = sheet
                if (item.hasOwnProperty("inDialog")) item.inDialog = true
            }
        }
    }
}
