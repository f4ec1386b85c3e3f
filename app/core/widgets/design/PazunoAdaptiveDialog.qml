import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The dialog form of PazunoSheets.showPazunoAdaptiveSheet on windows 720 or more wide:
// content at most 480 wide in a scrolling area padded 24, corners of 24. The content
// ends it with a value through `sheet.finish(value)`. Content that ends in a row of
// buttons names it `actions` (an item of its own): the dialog pins that row under the
// scrolling area, as wide as the content and centred, so on a short window the buttons
// stay in view while the fields above them scroll, with a scroll bar beside them. Content
// whose title names it `heading` has it pinned likewise over the scrolling area, so a
// field revealed further down never takes the title out of sight. Keys
// the pinned row does not take go on to the content, as they did inside it. Content taller
// than the window allows ends where one of its rows ends, the next row beginning faded
// under a chevron (KitScrollCue): no control is cut in half by the fold.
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
    height: Math.min(body.implicitHeight + 48, (parent ? parent.height : 640) - 48)
    padding: 24
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }

    // It opens with the keys on the content's first field (see PazunoSheets.focusFirstStop).
    onOpened: {
        RefreshScopes.modalOpened(sheet.parent)
        PazunoSheets.focusFirstStop([content.item, body.actions])
    }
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
    contentItem: Item {
        id: body
        // The content's pinned row of buttons, once placed under the scrolling area.
        property Item actions: null
        readonly property real actionsHeight: actions ? actions.implicitHeight : 0
        readonly property real gap: actions ? 16 : 0
        // The content's pinned title, once placed over the scrolling area.
        property Item heading: null
        readonly property real headingHeight: heading ? heading.implicitHeight + headingGap : 0
        readonly property real headingGap: 14
        // The most the scrolling area may take: the window less the dialog's margins, its
        // padding and the pinned row.
        readonly property real room: (sheet.parent ? sheet.parent.height : 640) - 48
                                     - sheet.topPadding - sheet.bottomPadding - gap - actionsHeight
                                     - headingHeight
        implicitHeight: headingHeight + PazunoSheets.foldHeight(content.item, scroller.contentHeight, room)
                        + gap + actionsHeight

        Flickable {
            id: scroller
            objectName: "dialogScroller"
            y: body.headingHeight
            width: parent.width
            height: parent.height - body.gap - body.actionsHeight - body.headingHeight
            clip: true
            contentWidth: width
            contentHeight: content.item ? content.item.implicitHeight : 0
            boundsBehavior: Flickable.StopAtBounds
            // In the right padding, beside the content; shown while there is more to see.
            ScrollBar.vertical: KitScrollBar {
                parent: body
                x: body.width + (sheet.rightPadding - width) / 2
                y: scroller.y
                height: scroller.height
                policy: ScrollBar.AlwaysOn
            }
            Loader {
                id: content
                width: scroller.width
                sourceComponent: sheet.contentComponent
                onLoaded: {
                    for (const key in sheet.contentProperties) item[key] = sheet.contentProperties[key]
                    if (item.hasOwnProperty("sheet")) item.sheet = sheet
                    if (item.hasOwnProperty("inDialog")) item.inDialog = true
                    if (item.hasOwnProperty("heading") && item.heading) {
                        const title = item.heading
                        title.parent = pinnedTop
                        const stay = function () { if (title.x !== 0) title.x = 0; if (title.y !== 0) title.y = 0 }
                        title.xChanged.connect(stay)
                        title.yChanged.connect(stay)
                        stay()
                        title.width = Qt.binding(function () { return pinnedTop.width })
                        body.heading = title
                    }
                    if (item.hasOwnProperty("actions") && item.actions) {
                        const row = item.actions
                        row.parent = pinned
                        // The layout it left may still place it once more: it stays put.
                        const keep = function () { if (row.x !== 0) row.x = 0; if (row.y !== 0) row.y = 0 }
                        row.xChanged.connect(keep)
                        row.yChanged.connect(keep)
                        keep()
                        row.width = Qt.binding(function () { return pinned.width })
                        row.height = Qt.binding(function () { return row.implicitHeight })
                        body.actions = row
                    }
                }
            }
        }
        KitScrollCue {
            flickable: scroller
            width: scroller.width
            y: scroller.y + scroller.height - height
        }
        // A line where the scrolling area meets the buttons, while it has more to show.
        Rectangle {
            objectName: "actionsRule"
            visible: body.actions !== null && scroller.contentHeight > scroller.height
            anchors.bottom: pinned.top
            anchors.bottomMargin: body.gap / 2
            x: -sheet.leftPadding
            width: sheet.width
            height: 1
            color: Theme.colors.border
        }
        Item {
            id: pinnedTop
            objectName: "dialogHeading"
            width: pinned.width
            x: pinned.x
            height: body.heading ? body.heading.implicitHeight : 0
        }
        Item {
            id: pinned
            objectName: "dialogActions"
            // As wide as the content says it is (its implicit width), at most the dialog's.
            readonly property real contentWidth: content.item && content.item.implicitWidth > 0
                ? Math.min(content.item.implicitWidth, body.width) : body.width
            width: contentWidth
            x: (body.width - width) / 2
            y: body.height - height
            height: body.actionsHeight
            Keys.forwardTo: content.item ? [content.item] : []
        }
    }
}
