import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// The backup codes, shown once: they are stored nowhere, and reach the clipboard only
// when the user presses "Copy codes" (one per line). Only "I've saved them" closes the
// dialog: a tap outside it does not, nor Escape (which would otherwise go back past the
// page and lose the codes).
Item {
    id: content
    property var sheet: null
    property var codes: []

    onSheetChanged: if (sheet) sheet.closePolicy = T.Popup.NoAutoClose
    Keys.onEscapePressed: (event) => { event.accepted = true }
    Keys.onBackPressed: (event) => { event.accepted = true }
    property bool inDialog: false
    // "Copy codes" and "I've saved them": the dialog keeps them in view under the codes.
    readonly property Item actions: actionColumn
    // 20 around the content in the bottom sheet; the dialog pads it itself.
    readonly property real inset: inDialog ? 0 : 20
    implicitHeight: column.implicitHeight + 2 * inset

    ColumnLayout {
        id: column
        x: content.inset
        y: content.inset
        width: content.width - 2 * content.inset
        spacing: 14
        RowLayout {
            spacing: 10
            PazunoIcon { name: "key"; size: 22; color: Theme.colors.brand }
            KitText {
                text: Kit.tr("Backup codes", "Lambobin ajiya")
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
            }
        }
        KitText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Kit.tr("Keep these codes somewhere safe. Each one works once. Use one to sign in if you lose your authenticator app.",
                         "Ajiye waɗannan lambobi a wuri mai tsaro. Kowace tana aiki sau ɗaya. Yi amfani da ɗaya don shiga idan ka rasa manhajar tantancewarka.")
            color: Theme.colors.textSecondary
        }
        Rectangle {
            objectName: "codesBox"
            Layout.fillWidth: true
            implicitHeight: Math.max(48, flow.implicitHeight + 24)
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.border
            Flow {
                id: flow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 16
                Repeater {
                    model: content.codes
                    delegate: KitText {
                        required property string modelData
                        objectName: "backupCode"
                        text: modelData
                        font.family: "IBM Plex Mono"
                        font.pixelSize: 15
                        weight: Font.DemiBold
                    }
                }
            }
        }
        ColumnLayout {
            id: actionColumn
            Layout.fillWidth: true
            spacing: 14
            PazunoButton {
                objectName: "copyCodes"
                outlined: true
                iconName: "copy"
                label: Kit.tr("Copy codes", "Kwafi lambobi")
                onTapped: {
                    SettingsHub.copyText(content.codes.join("\n"))
                    Toasts.showSuccess(Kit.tr("Backup codes copied.", "An kwafi lambobin ajiya!"))
                }
            }
            PazunoButton {
                objectName: "savedCodes"
                label: Kit.tr("I've saved them", "Na Ajiye Waɗannan Lambobin")
                onTapped: if (content.sheet) content.sheet.finish(true)
                Component.onCompleted: forceActiveFocus()
            }
        }
    }
}
