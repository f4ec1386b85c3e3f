import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team

// One member of the wide table: selection bar, avatar, name and e-mail; role and status
// pills; the five access icons (smaller, or in two lines, where their column is narrow);
// the edit and (for an administrator, on someone else's row) remove buttons. Tab reaches
// the row; Enter or Space selects it.
FocusScope {
    id: row
    required property var member
    property bool selected: false
    // The widths of the member, role and access columns (the table shares them out).
    property real nameWidth: 0
    property real roleWidth: 0
    property real accessWidth: 0
    property real padding: 12
    property real columnSpacing: 12
    property real actionsWidth: 96
    signal select()
    signal edit()
    signal remove()

    implicitHeight: Math.max(68, card.implicitHeight)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: member.fullName
    Keys.onReturnPressed: row.select()
    Keys.onEnterPressed: row.select()
    Keys.onSpacePressed: row.select()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.select()
    }
    PazunoCard {
        id: card
        anchors.fill: parent
        padding: row.padding
        semanticsLabel: row.member.fullName
        RowLayout {
            anchors.fill: parent
            spacing: row.columnSpacing
            RowLayout {
                Layout.preferredWidth: row.nameWidth
                Layout.maximumWidth: row.nameWidth
                spacing: 10
                Rectangle {
                    objectName: "selectionBar"
                    implicitWidth: 3
                    implicitHeight: 36
                    radius: 2
                    color: row.selected ? Theme.colors.brand : "transparent"
                }
                TeamAvatar { name: row.member.fullName; avatarRadius: 18; selected: row.selected }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KitText {
                        objectName: "memberName"
                        Layout.fillWidth: true
                        text: row.member.fullName
                        textStyle: Theme.text.titleSmall
                        font.family: Theme.headingFamily
                        weight: Font.Bold
                        color: Theme.colors.textPrimary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitText {
                        objectName: "memberEmail"
                        visible: row.member.emailText !== ""
                        Layout.fillWidth: true
                        text: row.member.emailText
                        textStyle: Theme.text.bodySmall
                        lineHeight: 1
                        color: Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            Flow {
                Layout.preferredWidth: row.roleWidth
                Layout.maximumWidth: row.roleWidth
                spacing: 4
                // A column narrower than a pill ends its label in "…" (the dot, the
                // padding and the gap take 30).
                TeamRolePill {
                    objectName: "rolePill"
                    role: row.member.role
                    maximumLabelWidth: row.roleWidth - 30
                }
                TeamStatusPill { active: row.member.isActive; maximumLabelWidth: row.roleWidth - 30 }
            }
            // The five squares in one line where the column holds them at 18 or more (24
            // where it has the room); in a narrower column, three over two at full size.
            Grid {
                id: accessIcons
                objectName: "accessIcons"
                Layout.preferredWidth: row.accessWidth
                Layout.maximumWidth: row.accessWidth
                spacing: 4
                readonly property real room: row.accessWidth
                columns: room >= 5 * 18 + 4 * spacing ? 5 : 3
                readonly property real side: Math.max(18, Math.min(24,
                    Math.floor((room - (columns - 1) * spacing) / columns)))
                Repeater {
                    model: row.member.access
                    TeamAccessIcon {
                        required property var modelData
                        implicitWidth: accessIcons.side
                        implicitHeight: accessIcons.side
                        area: modelData.area
                        allowed: modelData.allowed
                    }
                }
            }
            RowLayout {
                Layout.preferredWidth: row.actionsWidth
                Layout.maximumWidth: row.actionsWidth
                spacing: 0
                Item { Layout.fillWidth: true }
                KitIconButton {
                    objectName: "editMemberButton"
                    iconName: "edit"
                    iconSize: 18
                    color: Theme.colors.brand
                    tooltip: "Edit team member"
                    focusPolicy: Qt.StrongFocus
                    onTapped: row.edit()
                }
                KitIconButton {
                    objectName: "removeMemberButton"
                    visible: row.member.canRemove
                    iconName: "delete"
                    iconSize: 18
                    color: Theme.colors.danger
                    tooltip: "Remove team member"
                    focusPolicy: Qt.StrongFocus
                    onTapped: row.remove()
                }
            }
        }
    }
    KitFocusRing { shown: row.activeFocus; inset: -3; radius: Theme.ext.cardRadius + 3 }
}
