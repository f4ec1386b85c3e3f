import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// The narrow settings hub: one scrolling list, capped at the reading width of the
// window: the business plate, the "Account" card, the "Business" card for
// administrators, "Help and app", "Log out" and the version line. The role is read when
// the page is built.
Rectangle {
    id: screen
    readonly property SettingsController controller: SettingsHub.controller()
    readonly property var cards: SettingsHub.narrowCards(SettingsHub.isAdministrator())
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property real readingWidth: windowWidth >= 1200 ? 960
        : windowWidth >= 720 ? 800 : windowWidth >= 600 ? 640 : width

    color: Theme.colors.background

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Kit.tr("Settings", "Saituna")
        centerTitle: false
        automaticBack: false
    }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(screen.readingWidth, list.width) - 32
            x: (list.width - width) / 2
            y: 12
            spacing: 24
            SettingsBusinessProfileHero {
                Layout.fillWidth: true
                onOpened: (route) => SettingsHub.open(route)
            }
            Repeater {
                model: screen.cards
                delegate: SettingsSectionCard {
                    required property var modelData
                    objectName: modelData.id
                    Layout.fillWidth: true
                    title: modelData.title
                    rows: modelData.rows
                    onOpened: (route) => SettingsHub.open(route)
                }
            }
            SettingsLogoutButton {
                Layout.fillWidth: true
                implicitHeight: 54
            }
            KitText {
                objectName: "versionLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: -8
                // No build number, no parentheses: "Pazuno v2.12.0".
                text: "Pazuno v" + SettingsHub.versionText
                      + (SettingsHub.buildText !== "" ? " (" + SettingsHub.buildText + ")" : "")
                textStyle: Theme.text.bodySmall
                font.letterSpacing: 0.6
                color: Theme.colors.textMuted
            }
            Item { implicitHeight: 100 - column.spacing }
        }
    }

    SettingsFocusFollower { flickable: list }
}
