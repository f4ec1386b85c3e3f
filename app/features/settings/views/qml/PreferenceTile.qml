import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One row of a preference group: the icon on a rounded square, the title and subtitle,
// and at the end the given trailing component or a chevron. Tap, Enter or Space runs it;
// a tile without an action (`tappable` false) is plain text.
AbstractButton {
    id: tile
    property string iconName: "info"
    property string title
    property string subtitle
    property Component trailing: null
    property bool tappable: true
    property bool danger: false

    Layout.fillWidth: true
    implicitHeight: Math.max(64, content.implicitHeight + 20)
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Keys.onReturnPressed: if (tappable) clicked()
    Keys.onEnterPressed: if (tappable) clicked()

    background: Rectangle {
        color: Kit.alpha(Theme.colors.textPrimary,
                         !tile.tappable ? 0 : tile.down ? 0.06 : (tile.hovered ? 0.03 : 0))
        KitFocusRing { shown: tile.visualFocus; inset: 2 }
    }
    contentItem: RowLayout {
        id: content
        spacing: 14
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 10
            color: tile.danger ? Kit.alpha(Theme.colors.danger, 0.12) : Theme.colors.surfaceMuted
            PazunoIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 20
                color: tile.danger ? Theme.colors.danger : Theme.colors.brand
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                textStyle: Theme.text.bodyLarge
                weight: tile.danger ? Font.DemiBold : Font.Medium
                color: tile.danger ? Theme.colors.danger : Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            KitText {
                objectName: "tileSubtitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: tile.subtitle
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                wrapMode: Text.WordWrap
            }
        }
        Loader {
            active: tile.trailing !== null
            visible: active
            sourceComponent: tile.trailing
        }
        PazunoIcon {
            visible: tile.trailing === null && tile.tappable
            name: "chevron_right"
            size: 20
            color: Theme.colors.textMuted
        }
    }
}
