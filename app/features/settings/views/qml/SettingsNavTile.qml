import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One navigation row of a settings card: the icon square, the title and subtitle, a
// chevron. Always enabled; a tap, Enter or Space emits `activated` with the route.
AbstractButton {
    id: row
    property string iconName: "info"
    property string title
    property string subtitle
    property string route
    property bool danger: false
    signal activated(string route)

    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    bottomPadding: 4
    implicitWidth: 320
    implicitHeight: Math.max(64, content.implicitHeight + topPadding + bottomPadding)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    onClicked: activated(route)
    Keys.onReturnPressed: activated(route)
    Keys.onEnterPressed: activated(route)

    background: Rectangle {
        color: Kit.alpha(Theme.colors.textPrimary, row.down ? 0.06 : (row.hovered ? 0.03 : 0))
        KitFocusRing { shown: row.visualFocus; inset: 2 }
    }
    contentItem: RowLayout {
        id: content
        spacing: 16
        SettingsIconTile { icon: row.iconName; danger: row.danger }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            KitText {
                objectName: "navTileTitle"
                Layout.fillWidth: true
                text: row.title
                textStyle: Theme.text.bodyLarge
                weight: Font.DemiBold
                color: row.danger ? Theme.colors.danger : Theme.colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                Layout.fillWidth: true
                text: row.subtitle
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        PazunoIcon { name: "chevron_right"; size: 20; color: Theme.colors.textMuted }
    }
}
