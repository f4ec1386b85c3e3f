import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "/settings/account": who is signed in, and the rows to the profile editor, the
// password, two-step verification, the trusted devices, the team (administrators) and the
// account-deletion request. The signed-in user is read when the page is built.
SettingsPageFrame {
    id: screen
    objectName: "accountSettingsScreen"
    property var route: ({})
    property bool shown: true
    readonly property var user: SettingsHub.account()
    readonly property bool administrator: SettingsHub.isAdministrator()

    readonly property var editRow: ({ id: "editProfileRow", icon: "edit",
        title: Kit.tr("Edit profile", "Gyara Bayanai"),
        subtitle: Kit.tr("Your name, phone number and photo", "Sunanka, lambar waya da hoto"),
        route: "/settings/edit-profile" })
    readonly property var passwordRow: ({ id: "changePasswordRow", icon: "lock",
        title: Kit.tr("Change password", "Canza Kalmar Sirri"),
        subtitle: Kit.tr("Choose a new sign-in password", "Zaɓi sabuwar kalmar sirri ta shiga"),
        route: "/settings/change-password" })
    readonly property var twoFactorRow: ({ id: "twoFactorRow", icon: "security",
        title: Kit.tr("Two-factor sign-in (2FA)", "Shiga mai matakai biyu (2FA)"),
        subtitle: Kit.tr("Authenticator app, backup codes & passkeys",
                         "Manhajar tantancewa, lambobin ajiya da passkeys"),
        route: "/settings/security" })
    readonly property var devicesRow: ({ id: "trustedDevicesRow", icon: "phone_lock",
        title: Kit.tr("Trusted devices", "Na'urori Amintattu"),
        subtitle: Kit.tr("See and remove devices that can sign in",
                         "Duba ka cire na'urorin da za su iya shiga"),
        route: "/settings/devices" })
    readonly property var teamRow: ({ id: "teamRow", icon: "group",
        title: Kit.tr("Team members", "Ma'aikata"),
        subtitle: Kit.tr("Invite salespeople and set what they can do",
                         "Gayyaci masu sayarwa ka tsara abin da za su iya yi"),
        route: "/team" })
    readonly property var deleteRow: ({ id: "deleteAccountRow", icon: "delete_forever",
        title: Kit.tr("Delete account", "Goge Asusu"),
        subtitle: Kit.tr("Permanently delete your account and shop data",
                         "Goge asusunka da bayanan shagonka har abada"),
        route: "/account-deletion" })

    title: Kit.tr("Account", "Asusu")
    subtitle: Kit.tr("Your profile, sign-in security and team", "Bayananka, tsaron shiga da ma'aikata")
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu") }]

    SettingsIdentityCard {
        Layout.fillWidth: true
        name: screen.user.name
        secondLine: screen.user.email
        role: screen.user.role
        avatarRadius: screen.wide ? 36 : 28
        trailing: screen.wide ? editButton : null
        Component {
            id: editButton
            PazunoButton {
                objectName: "identityEditProfile"
                implicitWidth: 160
                buttonHeight: 44
                outlined: true
                label: Kit.tr("Edit profile", "Gyara Bayanai")
                iconName: "edit"
                onTapped: SettingsHub.open("/settings/edit-profile")
            }
        }
    }

    // Wide: two columns (three fifths and two fifths); narrow: one column.
    GridLayout {
        id: columnsGrid
        Layout.fillWidth: true
        columns: screen.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 24
        ColumnLayout {
            Layout.fillWidth: !screen.wide
            Layout.preferredWidth: screen.wide ? (columnsGrid.width - 24) * 0.6 : -1
            Layout.alignment: Qt.AlignTop
            spacing: 24
            SettingsSectionCard {
                objectName: "profileCard"
                Layout.fillWidth: true
                title: Kit.tr("Profile", "Bayanai")
                rows: screen.wide ? [screen.editRow] : [screen.editRow, screen.passwordRow]
                onOpened: (route) => SettingsHub.open(route)
            }
            SettingsSectionCard {
                objectName: "securityCard"
                Layout.fillWidth: true
                title: Kit.tr("Security", "Tsaro")
                rows: screen.wide ? [screen.passwordRow, screen.twoFactorRow, screen.devicesRow]
                                  : [screen.twoFactorRow, screen.devicesRow]
                onOpened: (route) => SettingsHub.open(route)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 24
            SettingsSectionCard {
                objectName: "teamCard"
                visible: screen.administrator
                Layout.fillWidth: true
                title: Kit.tr("Team", "Ma'aikata")
                rows: [screen.teamRow]
                onOpened: (route) => SettingsHub.open(route)
            }
            SettingsSectionCard {
                objectName: "dangerCard"
                Layout.fillWidth: true
                danger: true
                title: Kit.tr("Danger zone", "Yankin Haɗari")
                rows: [screen.deleteRow]
                onOpened: (route) => SettingsHub.open(route)
            }
        }
    }
}
