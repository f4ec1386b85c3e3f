import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The glass confirmation dialog opened by PazunoSheets.showPazunoDialog: an icon in a
// disc, a title, a message and one or two buttons. Its buttons close it first; the
// caller's actions run after it has left the screen. It opens with the keys on its
// non-destructive answer (Cancel or Keep; the only answer when that is not destructive),
// so a stray Enter never destroys anything.
Popup {
    id: dialog
    property string iconName: "info"
    property bool destructive: false
    // The scheme's error colour for a destructive dialog, else its primary.
    property color iconColor: destructive ? Theme.scheme.error : Theme.scheme.primary
    property string title
    property string message
    property string confirmLabel
    property string cancelLabel: Kit.tr("Cancel", "Soke")
    property bool hasCancel: true
    // A full-width outlined button above the two; hidden while empty.
    property string alternateLabel: ""
    property string alternateIcon: ""
    property bool dismissible: true
    // What closed it: "confirm", "cancel", "alternate" or "" (scrim, back action).
    property string outcome: ""
    signal finished(string outcome)

    modal: true
    dim: true
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 448) - 48)
    padding: 24
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }

    onOpened: {
        RefreshScopes.modalOpened(dialog.parent)
        const answer = dialog.safeAnswer()
        if (answer) answer.forceActiveFocus(Qt.TabFocusReason)
    }
    function safeAnswer() {
        if (dialog.hasCancel) return cancelButton
        if (!dialog.destructive) return confirmButton
        return dialog.alternateLabel !== "" ? alternateButton : null
    }
    onClosed: {
        RefreshScopes.modalClosed(dialog.parent)
        dialog.finished(dialog.outcome)
    }

    // The page under the scrim, blurred (16), behind a 93 % fill.
    background: KitGlass {
        behindPopups: true
        blur: 16
        tint: Kit.alpha(Theme.scheme.scrim, 0.45)
        radius: Theme.ext.radiusXl
        fill: Kit.alpha(Theme.dark ? Theme.scheme.surfaceContainerLowest : Theme.scheme.surface, 0.93)
        borderWidth: 1.5
        borderColor: Kit.alpha(Theme.scheme.outlineVariant, Theme.dark ? 0.30 : 0.60)
    }
    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 28 + 28
            implicitHeight: implicitWidth
            radius: width / 2
            color: Kit.alpha(dialog.iconColor, 0.12)
            PazunoIcon { objectName: "dialogIcon"; anchors.centerIn: parent; name: dialog.iconName; size: 28; color: dialog.iconColor }
        }
        Item { implicitHeight: 16 }
        KitText {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            text: dialog.title
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 8 }
        KitText {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            text: dialog.message
            textStyle: Theme.text.bodyMedium
            color: Kit.alpha(Theme.scheme.onSurface, 0.70)
            lineHeight: 1.4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 24 }
        PazunoButton {
            id: alternateButton
            objectName: "dialogAlternate"
            visible: dialog.alternateLabel !== ""
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            outlined: true
            label: dialog.alternateLabel
            iconName: dialog.alternateIcon
            onTapped: { dialog.outcome = "alternate"; dialog.close() }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PazunoButton {
                id: cancelButton
                objectName: "dialogCancel"
                visible: dialog.hasCancel
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                outlined: true
                label: dialog.cancelLabel
                onTapped: { dialog.outcome = "cancel"; dialog.close() }
            }
            PazunoButton {
                id: confirmButton
                objectName: "dialogConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                destructive: dialog.destructive
                label: dialog.confirmLabel
                onTapped: { dialog.outcome = "confirm"; dialog.close() }
            }
        }
    }
}
