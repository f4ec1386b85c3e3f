import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// One member on the narrow list: avatar, name, the phone (else the e-mail), the pills
// (role, status, shared) and a chevron. Tab reaches it; Enter or Space opens it.
FocusScope {
    id: card
    required property var member
    readonly property string secondLine: member.phoneText !== "" ? member.phoneText : member.emailText
    signal open()

    implicitHeight: frame.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: member.fullName
    Keys.onReturnPressed: card.open()
    Keys.onEnterPressed: card.open()
    Keys.onSpacePressed: card.open()

    PazunoCard {
        id: frame
        width: parent.width
        tappable: true
        semanticsLabel: card.member.fullName
        onTapped: card.open()
        RowLayout {
            width: parent.width
            spacing: 12
            TeamAvatar { Layout.alignment: Qt.AlignTop; name: card.member.fullName; avatarRadius: 20 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                KitText {
                    objectName: "memberName"
                    Layout.fillWidth: true
                    text: card.member.fullName
                    textStyle: Theme.text.titleSmall
                    font.family: Theme.headingFamily
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    objectName: "memberContact"
                    visible: card.secondLine !== ""
                    Layout.fillWidth: true
                    text: card.secondLine
                    textStyle: Theme.text.bodySmall
                    lineHeight: 1
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    spacing: 6
                    TeamRolePill { objectName: "rolePill"; role: card.member.role }
                    TeamStatusPill { active: card.member.isActive }
                    TeamSharedPill { visible: card.member.isHomeBusiness === false }
                }
            }
            PazunoIcon { name: "chevron_right"; size: 20; color: Theme.colors.textMuted }
        }
    }
    KitFocusRing { shown: card.activeFocus; inset: -3; radius: Theme.ext.cardRadius + 3 }
}
