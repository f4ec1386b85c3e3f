import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// The wide settings hub: the header with the search and "Log out", the categories on
// the left, and the content: the cards of the chosen category that the search lets
// through (three fifths), beside the business plate and "About this app" (two fifths).
// The role and the categories are read when the page is built; the cards follow the
// controller's category and search.
Rectangle {
    id: screen
    readonly property SettingsController controller: SettingsHub.controller()
    readonly property bool administrator: SettingsHub.isAdministrator()
    readonly property var categories: SettingsHub.categories()
    readonly property var cards: controller
        ? (controller.effectiveCategory, controller.searchQuery, SettingsHub.wideCards(administrator))
        : []

    color: Theme.colors.background

    DesktopSettingsHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Kit.tr("Settings", "Saituna")
        subtitle: Kit.tr("Your shop, your account and how the app works",
                         "Shagonka, asusunka da yadda manhajar ke aiki")
        onSearchChanged: (text) => { if (screen.controller) screen.controller.setSearchQuery(text) }
        SettingsLogoutButton {}
    }

    DesktopSettingsSidebar {
        id: sidebar
        objectName: "settingsSidebar"
        anchors.left: parent.left
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: 280
        items: screen.categories
        selected: screen.controller ? screen.controller.effectiveCategory : "overview"
        onChosen: (id) => { if (screen.controller) screen.controller.setSelectedCategory(id) }
    }

    Flickable {
        id: content
        objectName: "settingsContent"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        contentHeight: columns.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        RowLayout {
            id: columns
            x: 24
            y: 24
            width: content.width - 48
            spacing: 20
            ColumnLayout {
                objectName: "settingsCards"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: (columns.width - columns.spacing) * 3 / 5
                spacing: 24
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
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: (columns.width - columns.spacing) * 2 / 5
                spacing: 16
                SettingsBusinessProfileHero {
                    Layout.fillWidth: true
                    onOpened: (route) => SettingsHub.open(route)
                }
                PazunoCard {
                    objectName: "aboutCard"
                    Layout.fillWidth: true
                    implicitHeight: about.implicitHeight + 2 * padding
                    padding: 20
                    ColumnLayout {
                        id: about
                        width: parent.width
                        spacing: 12
                        KitText {
                            text: Kit.tr("About this app", "Game da wannan manhaja")
                            textStyle: Theme.text.titleSmall
                            weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }
                        Repeater {
                            model: [
                                {id: "infoVersion", label: Kit.tr("Version", "Siga"), value: SettingsHub.versionText},
                                {id: "infoBuild", label: Kit.tr("Build", "Gini"), value: SettingsHub.buildText},
                                {id: "infoApp", label: Kit.tr("App", "Manhaja"), value: Kit.tr("Pazuno desktop", "Pazuno na kwamfuta")}
                            ]
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                KitText {
                                    Layout.fillWidth: true
                                    text: modelData.label
                                    textStyle: Theme.text.bodySmall
                                    color: Theme.colors.textMuted
                                }
                                KitText {
                                    objectName: modelData.id
                                    text: modelData.value
                                    textStyle: Theme.text.bodySmall
                                    weight: Font.Bold
                                    color: Theme.colors.textPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SettingsFocusFollower { flickable: content }
}
