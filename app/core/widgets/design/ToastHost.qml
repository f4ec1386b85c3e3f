import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import Pazuno.Design

// Shows the toasts of Toasts (errorToast, successToast, infoToast and the forced
// sign-out message) over the page it fills. Each toast leaves after its display
// time; a filled toast is drawn in its tone, a flat one on the surface with a tone
// edge. Place one on the application's root page.
//
// The toasts are drawn in the window's popup layer, above every dialog and sheet (a
// refusal told while a dialog is open is read over that dialog), as a panel that
// takes neither the keyboard nor clicks outside the toasts themselves, so the dialog
// under it keeps working.
Item {
    id: host

    z: 1000
    Component.onCompleted: Toasts.attachHost()
    Component.onDestruction: Toasts.detachHost()

    Popup {
        id: layer
        objectName: "toastLayer"
        parent: T.Overlay.overlay
        // Above the dialogs and sheets, which keep the default stacking.
        z: 100000
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: null
        visible: Toasts.toasts.length > 0
        readonly property real windowWidth: parent ? parent.width : host.width
        x: Math.round((windowWidth - width) / 2)
        y: Theme.ext.spaceMd
        width: Math.min(windowWidth - 2 * Theme.ext.spaceMd, 420)
        enter: null
        exit: null

        contentItem: Column {
            id: stack
            objectName: "toastStack"
            spacing: Theme.ext.spaceSm

            Repeater {
                model: Toasts.toasts

                delegate: Rectangle {
                    required property var modelData
                    readonly property bool filled: modelData.style === "filled"

                    objectName: "toast"
                    property string title: modelData.title
                    property string description: modelData.description
                    property string type: modelData.type

                    width: stack.width
                    implicitHeight: content.implicitHeight + 2 * Theme.ext.spaceSm + 4
                    height: implicitHeight
                    radius: Theme.ext.radiusSm
                    color: filled ? modelData.color : Theme.colors.surface
                    border.color: filled ? modelData.color : Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.5)
                    border.width: 1

                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: description.length > 0 ? title + ". " + description : title

                    Rectangle {
                        visible: !parent.filled
                        width: 4
                        radius: 2
                        color: modelData.color
                        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 6 }
                    }

                    Column {
                        id: content
                        anchors.left: parent.left
                        anchors.right: close.left
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: Theme.ext.spaceMd
                        spacing: 2

                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: modelData.title
                            wrapMode: Text.WordWrap
                            font.family: Theme.bodyFamily
                            font.pixelSize: 14
                            font.weight: modelData.description.length > 0 ? Font.DemiBold : Font.Medium
                            color: parent.parent.filled ? "#FFFFFF" : Theme.colors.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            visible: text.length > 0
                            text: modelData.description
                            wrapMode: Text.WordWrap
                            font.family: Theme.bodyFamily
                            font.pixelSize: 14
                            color: parent.parent.filled ? "#FFFFFF" : Theme.colors.textSecondary
                        }
                    }

                    Text {
                        id: close
                        objectName: "toastClose"
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.ext.spaceSm
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u2715"
                        font.pixelSize: 12
                        color: parent.filled ? "#FFFFFF" : Theme.colors.textMuted
                        Accessible.role: Accessible.Button
                        Accessible.name: "Close"
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -6
                            onClicked: Toasts.dismiss(modelData.id)
                        }
                    }
                }
            }
        }
    }
}
