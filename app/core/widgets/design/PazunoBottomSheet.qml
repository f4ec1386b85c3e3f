import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The glass panel that slides up from the bottom edge, opened by PazunoSheets. Its
// content (`contentComponent`) is placed under a drag handle; the content may end the
// sheet with a value through `sheet.finish(value)`.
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
    parent: T.Overlay.overlay
    x: 0
    width: parent ? parent.width : 480
    // Lifted by the on-screen keyboard when one is showing.
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    height: Math.min(implicitHeight, (parent ? parent.height : 640) - keyboardInset)
    y: (parent ? parent.height : 640) - height - keyboardInset
    padding: 0
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.40) }

    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 640; duration: 200; easing.type: Easing.OutCubic } }

    // It opens with the keys on the content's first field (see PazunoSheets.focusFirstStop).
    onOpened: {
        RefreshScopes.modalOpened(sheet.parent)
        PazunoSheets.focusFirstStop([content.item])
    }
    onClosed: {
        RefreshScopes.modalClosed(sheet.parent)
        sheet.finished(sheet.result)
    }

    // The page under the scrim, blurred (16), behind a 93 % fill; the rounding of the
    // bottom corners lies below the window's edge.
    background: Item {
        KitGlass {
            anchors.fill: parent
            anchors.bottomMargin: -Theme.ext.radiusXl
            behindPopups: true
            blur: 16
            tint: Kit.alpha(Theme.scheme.scrim, 0.40)
            radius: Theme.ext.radiusXl
            fill: Kit.alpha(Theme.dark ? Theme.scheme.surfaceContainerLowest : Theme.scheme.surface, 0.93)
            borderWidth: 1.5
            borderColor: Kit.alpha(Theme.scheme.outlineVariant, Theme.dark ? 0.30 : 0.60)
        }
    }
    contentItem: ColumnLayout {
        spacing: 0
        Item { implicitHeight: 10 }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 36; implicitHeight: 4
            radius: Theme.ext.radiusPill
            color: Kit.alpha(Theme.scheme.onSurface, 0.20)
        }
        Item { implicitHeight: 6 }
        Loader {
            id: content
            Layout.fillWidth: true
            sourceComponent: sheet.contentComponent
            onLoaded: {
                for (const key in sheet.contentProperties) item[key] = sheet.contentProperties[key]
                if (item.hasOwnProperty("sheet")) item.sheet = sheet
                if (item.hasOwnProperty("inDialog")) item.inDialog = false
            }
        }
    }
}
