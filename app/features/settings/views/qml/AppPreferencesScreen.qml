import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "/settings/preferences": the appearance (light, dark or the device's), the way to the
// notification settings, help and support (help centre, WhatsApp chat, the support line
// and, on the wide form, the diagnostic log) and the application's version.
SettingsPageFrame {
    id: screen
    objectName: "appPreferencesScreen"
    property var route: ({})
    property bool shown: true
    readonly property SettingsController settings: SettingsHub.controller()
    readonly property bool canShareLog: SettingsHub.canShareDiagnostics()

    title: Kit.tr("App preferences", "Zaɓuɓɓukan manhaja")
    subtitle: Kit.tr("Theme, notifications and help", "Kamanni, sanarwa da taimako")
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("App preferences", "Zaɓuɓɓukan manhaja") }]

    // Wide: two columns sharing the width 3 to 2, tops aligned; narrow: one under the
    // other. Placed with explicit widths: a layout left to share the width between a
    // column of a set share and a filling one could squeeze the first to a sliver.
    Item {
        id: grid
        Layout.fillWidth: true
        implicitHeight: screen.wide ? Math.max(leftColumn.implicitHeight, rightColumn.implicitHeight)
                                    : leftColumn.implicitHeight + 24 + rightColumn.implicitHeight
        readonly property real leftWidth: screen.wide ? (width - 24) * 3 / 5 : width
        ColumnLayout {
            id: leftColumn
            objectName: "preferencesLeftColumn"
            width: grid.leftWidth
            spacing: 24
            PreferenceGroup {
                Layout.fillWidth: true
                title: Kit.tr("Appearance", "Kamanni")
                innerSpacing: 16
                KitText {
                    visible: screen.wide
                    Layout.fillWidth: true
                    text: Kit.tr("Choose how Pazuno looks on this computer.",
                                 "Zaɓi yadda Pazuno zai bayyana a wannan kwamfutar.")
                    color: Theme.colors.textMuted
                    wrapMode: Text.WordWrap
                }
                ThemeModePicker {
                    objectName: "themePicker"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 520
                    Layout.topMargin: screen.wide ? 12 : 0
                    previewHeight: screen.wide ? 138 : 112
                    mode: screen.settings.themeMode
                    onChosen: (mode) => SettingsHub.setThemeMode(mode)
                }
            }
            PreferenceGroup {
                Layout.fillWidth: true
                title: Kit.tr("Notifications", "Sanarwa")
                PreferenceTile {
                    objectName: "notificationSettingsTile"
                    iconName: "tune"
                    title: Kit.tr("Notification settings", "Saitunan sanarwa")
                    subtitle: screen.wide
                              ? Kit.tr("Choose which sales and stock alerts you get",
                                       "Zaɓi sanarwar sayarwa da kaya da kake so")
                              : Kit.tr("Choose which alerts you get", "Zaɓi sanarwar da kake so")
                    onClicked: SettingsHub.open("/notifications/settings")
                }
            }
            // The narrow form's help and support tiles.
            PreferenceGroup {
                visible: !screen.wide
                Layout.fillWidth: true
                title: Kit.tr("Help and support", "Taimako da tallafi")
                PreferenceTile {
                    objectName: "helpTile"
                    iconName: "play"
                    title: Kit.tr("Help and tutorials", "Taimako da Koyarwa")
                    subtitle: Kit.tr("Short how-to guides", "Gajerun jagorori")
                    onClicked: SettingsHub.open("/help")
                }
                PreferenceTile {
                    objectName: "chatTile"
                    iconName: "chat"
                    title: Kit.tr("Chat on WhatsApp", "Yi Hira a WhatsApp")
                    subtitle: Kit.tr("Message our support team",
                                     "Aika wa ma'aikatan tallafinmu saƙo kai tsaye")
                    trailing: Component { PazunoIcon { name: "open_in_new"; size: 16; color: Theme.colors.textMuted } }
                    onClicked: SettingsHub.chatWithSupport(screen)
                }
                PreferenceTile {
                    objectName: "callTile"
                    iconName: "phone"
                    title: Kit.tr("Call support", "Kira Tallafi")
                    subtitle: SettingsHub.supportNumber
                    trailing: Component { PazunoIcon { name: "open_in_new"; size: 16; color: Theme.colors.textMuted } }
                    onClicked: SettingsHub.callSupport(screen, false)
                }
            }
        }
        ColumnLayout {
            id: rightColumn
            objectName: "preferencesRightColumn"
            x: screen.wide ? grid.leftWidth + 24 : 0
            y: screen.wide ? 0 : leftColumn.implicitHeight + 24
            width: grid.width - x
            spacing: 24
            PreferenceGroup {
                visible: screen.wide
                Layout.fillWidth: true
                title: Kit.tr("Help and support", "Taimako da tallafi")
                innerSpacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PazunoButton {
                        objectName: "helpButton"
                        buttonHeight: 48
                        iconName: "play"
                        label: Kit.tr("Help and tutorials", "Taimako da Koyarwa")
                        onTapped: SettingsHub.open("/help")
                    }
                    SettingsDangerButton {
                        objectName: "chatButton"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        iconName: "chat"
                        fill: "#25D366"
                        foreground: "white"
                        label: Kit.tr("Chat on WhatsApp", "Yi Hira a WhatsApp")
                        onTapped: SettingsHub.chatWithSupport(screen)
                    }
                    PazunoButton {
                        objectName: "callButton"
                        buttonHeight: 48
                        outlined: true
                        iconName: "phone"
                        label: Kit.tr("Call ", "Kira ") + SettingsHub.supportNumber
                        onTapped: SettingsHub.callSupport(screen, true)
                    }
                    PazunoButton {
                        objectName: "shareDiagnosticsButton"
                        visible: screen.canShareLog
                        buttonHeight: 48
                        outlined: true
                        iconName: "error"
                        label: Kit.tr("Share diagnostics log", "Tura rajistar matsaloli")
                        onTapped: SettingsHub.shareDiagnostics(screen)
                    }
                }
            }
            PreferenceGroup {
                Layout.fillWidth: true
                title: Kit.tr("About this app", "Game da wannan manhaja")
                innerSpacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    SettingsInfoRow {
                        objectName: "versionRow"
                        label: Kit.tr("Version", "Siga")
                        value: SettingsHub.versionText
                        textStyle: screen.wide ? Theme.text.bodySmall : Theme.text.bodyMedium
                    }
                    SettingsInfoRow {
                        objectName: "buildRow"
                        label: Kit.tr("Build", "Gini")
                        value: SettingsHub.buildText
                        textStyle: screen.wide ? Theme.text.bodySmall : Theme.text.bodyMedium
                    }
                    SettingsInfoRow {
                        objectName: "platformRow"
                        visible: screen.wide
                        label: Kit.tr("Platform", "Dandali")
                        value: Kit.tr("Desktop (", "Kwamfuta (") + SettingsHub.platformName + ")"
                    }
                }
            }
        }
    }
}
