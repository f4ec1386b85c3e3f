import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// Wraps the signed-in tab shell and shows it unchanged. It offers Hausa ("Use Hausa" or
// "Keep English") once the first frame is drawn and whenever the remote switch changes,
// when the question should be asked and no question is open. In this build Hausa is
// switched off, so the question is never asked.
Item {
    id: host
    default property alias content: holder.data
    property bool asking: false
    readonly property LanguagePrompt prompt: LanguagePrompt {}

    function maybeAsk() {
        if (asking || !visible || !prompt.available || !prompt.offer) return
        asking = true
        dialog.open()
    }

    Item { id: holder; anchors.fill: parent }

    Connections {
        target: host.prompt
        function onOfferChanged() { host.maybeAsk() }
    }
    Component.onCompleted: if (prompt.available) Qt.callLater(maybeAsk)

    Popup {
        id: dialog
        objectName: "languagePrompt"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(460, host.width - 48)
        padding: 24
        property string chosen: ""
        onClosed: {
            host.asking = false
            if (chosen !== "") host.prompt.answerWith(chosen)
            chosen = ""
        }
        T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }
        background: Rectangle { radius: Theme.ext.radiusXl; color: Theme.colors.surface }
        contentItem: ColumnLayout {
            spacing: 8
            PazunoIcon { Layout.alignment: Qt.AlignHCenter; name: "translate"; size: 32; color: Theme.scheme.primary }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Pazuno yanzu tana jin Hausa"
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
            }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Pazuno now speaks Hausa"
                color: Kit.alpha(Theme.colors.textPrimary, 0.7)
            }
            KitText {
                Layout.fillWidth: true
                Layout.maximumWidth: 400
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Kuna so ku yi amfani da manhajar da Hausa, ko ku ci gaba da Turanci? Kuna iya canzawa a kowane lokaci a cikin zaɓuɓɓukan manhaja."
            }
            KitText {
                Layout.fillWidth: true
                Layout.maximumWidth: 400
                Layout.topMargin: 4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Would you like to use the app in Hausa, or keep using English? You can change this any time in App Preferences."
                color: Kit.alpha(Theme.colors.textPrimary, 0.7)
            }
            PazunoButton {
                Layout.topMargin: 16
                label: "Yi amfani da Hausa"
                onTapped: { dialog.chosen = "ha"; dialog.close() }
            }
            PazunoButton {
                outlined: true
                label: "Keep English"
                onTapped: { dialog.chosen = "en"; dialog.close() }
            }
        }
    }
}
