import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// Who is signed in: a round avatar with a person icon (never a picture), the name (or
// "Your profile"), the e-mail when there is one, and the role chip; an optional control
// at the right end.
PazunoCard {
    id: card
    property string name
    property string secondLine
    property string role
    property real avatarRadius: 28
    property Component trailing: null

    padding: 20
    implicitHeight: row.implicitHeight + 2 * padding
    RowLayout {
        id: row
        width: parent.width
        spacing: 16
        Rectangle {
            implicitWidth: card.avatarRadius * 2
            implicitHeight: card.avatarRadius * 2
            radius: card.avatarRadius
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon {
                anchors.centerIn: parent
                name: "person"
                size: card.avatarRadius * 1.1
                color: Theme.colors.brand
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText {
                objectName: "identityName"
                Layout.fillWidth: true
                text: card.name !== "" ? card.name : "Your profile"
                textStyle: Theme.text.titleLarge
                weight: Font.Bold
                elide: Text.ElideRight
            }
            KitText {
                objectName: "identityEmail"
                Layout.fillWidth: true
                visible: card.secondLine !== ""
                text: card.secondLine
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.topMargin: 6
                implicitWidth: roleText.implicitWidth + 20
                implicitHeight: roleText.implicitHeight + 6
                radius: height / 2
                color: Kit.alpha(Theme.colors.brand, 0.12)
                KitText {
                    id: roleText
                    objectName: "identityRole"
                    anchors.centerIn: parent
                    text: SettingsHub.roleLabel(card.role)
                    textStyle: Theme.text.labelSmall
                    weight: Font.DemiBold
                    color: Theme.colors.brand
                }
            }
        }
        Loader {
            active: card.trailing !== null
            visible: active
            sourceComponent: card.trailing
        }
    }
}
