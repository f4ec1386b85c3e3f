import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help

// "Still need help?": opens a mail to support in the system's mail application. A Tab
// stop; Enter or Space opens it like a tap.
FocusScope {
    id: support
    objectName: "supportCard"
    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Email support at " + Help.supportEmail
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            Help.emailSupport()
            event.accepted = true
        }
    }

    PazunoCard {
        id: card
        width: parent.width
        tappable: true
        semanticsLabel: support.Accessible.name
        onTapped: Help.emailSupport()
        RowLayout {
            width: card.width - 2 * card.padding
            spacing: 14
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: Theme.ext.radiusSm
                color: Kit.alpha(Theme.colors.brand, 0.12)
                PazunoIcon { anchors.centerIn: parent; name: "mail"; size: 22; color: Theme.colors.brand }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    text: "Still need help?"
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                KitText {
                    Layout.fillWidth: true
                    text: "Email us at " + Help.supportEmail + "."
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            PazunoIcon { name: "chevron_right"; size: 20; color: Theme.colors.textMuted }
        }
    }
    KitFocusRing { shown: support.activeFocus; radius: Theme.ext.cardRadius }
}
