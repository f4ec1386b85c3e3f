import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "/settings/security": two-step verification with an authenticator app (set-up sheet,
// backup codes, turning it off), the app lock switch (only where the device can verify
// its user: the registered AppLockService says it is supported), the trusted devices and
// the passkeys. One layout for every width. The shared controller outlives the page.
SettingsPageFrame {
    id: screen
    objectName: "securitySettingsScreen"
    property var route: ({})
    property bool shown: true
    // Null once sign-out deleted it under the page: the page then reads "off" and empty.
    readonly property SecuritySettingsController controller: SettingsHub.security()
    readonly property bool twoFactorOn: controller?.twoFactorOn ?? false
    readonly property int deviceCount: controller?.deviceCount ?? 0
    readonly property var passkeys: controller?.passkeys ?? []

    title: Kit.tr("Security", "Tsaro")
    showHeader: true
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu"), route: "/settings/account" },
             { label: Kit.tr("Security", "Tsaro") }]
    subtitle: ""

    function startSetup() { controller?.startSetup() }
    function showBackupCodes(codes) {
        PazunoSheets.showPazunoAdaptiveSheet(screen, backupCodesContent, { codes: codes })
    }
    function confirmNewCodes() {
        PazunoSheets.showPazunoDialog(screen, {
            icon: "refresh",
            title: Kit.tr("Get new backup codes?", "Samu sababbin lambobin ajiya?"),
            message: Kit.tr("Your current backup codes will stop working straight away.",
                            "Lambobin ajiyarka na yanzu za su daina aiki nan take."),
            confirmLabel: Kit.tr("Get new codes", "Samu sababbin lambobi"),
            onConfirm: function () { screen.controller?.newBackupCodes() }
        })
    }
    function askTurnOff() {
        PazunoSheets.showPazunoAdaptiveSheet(screen, turnOffContent, {})
    }
    function confirmRemovePasskey(passkey) {
        PazunoSheets.showPazunoDialog(screen, {
            icon: "delete",
            title: Kit.tr("Remove passkey?", "Cire passkey?"),
            message: "\"" + passkey.name + "\"" + Kit.tr(
                " will no longer sign you in. You can still use your password.",
                " ba zai ƙara shigar da kai ba. Har yanzu kana iya amfani da kalmar sirrinka."),
            confirmLabel: Kit.tr("Remove", "Cire"),
            isDestructive: true,
            onConfirm: function () { screen.controller?.removePasskey(passkey.id) }
        })
    }

    Connections {
        target: screen.controller
        function onSetupReady(setup) {
            if (!screen.visible) return
            PazunoSheets.showPazunoBottomSheet(screen, setupContent, { setup: setup })
        }
        function onBackupCodesReady(codes) {
            if (screen.visible) screen.showBackupCodes(codes)
        }
    }

    // Status card
    PazunoCard {
        objectName: "twoFactorStatus"
        Layout.fillWidth: true
        implicitHeight: status.implicitHeight + 2 * padding
        padding: 20
        RowLayout {
            id: status
            width: parent.width
            spacing: 16
            Rectangle {
                implicitWidth: 48; implicitHeight: 48
                radius: 12
                Layout.alignment: Qt.AlignTop
                color: screen.twoFactorOn ? Theme.colors.successSoft : Theme.colors.warningSoft
                PazunoIcon {
                    anchors.centerIn: parent
                    name: screen.twoFactorOn ? "verified_user" : "security"
                    size: 26
                    color: screen.twoFactorOn ? Theme.colors.success : Theme.colors.warning
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    spacing: 10
                    KitText {
                        text: Kit.tr("Two-step verification", "Tabbatarwa mai matakai biyu")
                        textStyle: Theme.text.titleMedium
                        weight: Font.Bold
                    }
                    PazunoStatusBadge {
                        objectName: "twoFactorBadge"
                        label: screen.twoFactorOn ? Kit.tr("On", "A kunne") : Kit.tr("Off", "A kashe")
                        tone: screen.twoFactorOn ? "success" : "warning"
                    }
                }
                KitText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    color: Theme.colors.textSecondary
                    text: screen.twoFactorOn
                          ? Kit.tr("You need a code from your authenticator app or a backup code to sign in.",
                                   "Kana buƙatar lamba daga manhajar tantancewa ko lambar ajiya kafin ka shiga.")
                          : Kit.tr("Add a code from an authenticator app to every sign-in, so only you can open your shop.",
                                   "Ƙara lamba daga manhajar tantancewa a kowace shiga, don kai kaɗai ka iya buɗe shagonka.")
                }
            }
        }
    }

    PreferenceGroup {
        Layout.fillWidth: true
        title: Kit.tr("Authenticator app", "Manhajar tantancewa")
        PreferenceTile {
            objectName: "newBackupCodesTile"
            visible: screen.twoFactorOn
            iconName: "key"
            title: Kit.tr("New backup codes", "Sababbin lambobin ajiya")
            subtitle: Kit.tr("Get 8 new one-time codes. Your old codes stop working.",
                             "Samu sababbin lambobi 8 na amfani sau ɗaya. Tsofaffin lambobinka za su daina aiki.")
            onClicked: screen.confirmNewCodes()
        }
        PreferenceTile {
            objectName: "turnOffTile"
            visible: screen.twoFactorOn
            danger: true
            iconName: "lock_open"
            title: Kit.tr("Turn off two-step verification", "Kashe tabbatarwa mai matakai biyu")
            subtitle: Kit.tr("Sign in with your password only.", "Shiga da kalmar sirrinka kawai.")
            onClicked: screen.askTurnOff()
        }
        PreferenceTile {
            objectName: "turnOnTile"
            visible: !screen.twoFactorOn
            iconName: "add_shield"
            title: Kit.tr("Turn on two-step verification", "Kunna tabbatarwa mai matakai biyu")
            subtitle: Kit.tr("Link Google Authenticator, Microsoft Authenticator or 1Password with a QR code",
                             "Haɗa Google Authenticator, Microsoft Authenticator ko 1Password da lambar QR")
            onClicked: screen.startSetup()
        }
    }

    PreferenceGroup {
        id: appLockGroup
        objectName: "appLockGroup"
        readonly property QtObject lock: SettingsHub.appLock()
        readonly property bool lockEnabled: lock ? lock.enabled : false
        visible: lock !== null && lock.supported
        Layout.fillWidth: true
        title: Kit.tr("App lock", "Kulle manhaja")
        PreferenceTile {
            objectName: "appLockTile"
            iconName: "lock"
            title: Kit.tr("Lock with Face ID or passcode", "Kulle da Face ID ko lambar sirri")
            subtitle: Kit.tr("Ask for Face ID, fingerprint or the phone's passcode when Pazuno opens, or after a minute away",
                             "Nemi Face ID, zanen yatsa ko lambar sirrin waya idan Pazuno ta buɗe, ko bayan minti ɗaya ba a ciki")
            trailing: Component {
                SettingsSwitch {
                    objectName: "appLockSwitch"
                    on: appLockGroup.lockEnabled
                }
            }
            onClicked: SettingsHub.setAppLockEnabled(!appLockGroup.lockEnabled)
        }
    }

    PreferenceGroup {
        Layout.fillWidth: true
        title: Kit.tr("Devices", "Na'urori")
        PreferenceTile {
            objectName: "trustedDevicesTile"
            iconName: "phone_lock"
            title: Kit.tr("Trusted devices", "Na'urori Amintattu")
            subtitle: screen.deviceCount === 1
                      ? Kit.tr("1 device is signed in", "Na'ura 1 tana cikin asusu")
                      : Kit.tr(screen.deviceCount + " devices are signed in",
                               "Na'urori " + screen.deviceCount + " suna cikin asusu")
            onClicked: SettingsHub.open("/settings/devices")
        }
    }

    PreferenceGroup {
        Layout.fillWidth: true
        title: "Passkeys"
        Repeater {
            model: screen.passkeys
            delegate: PreferenceTile {
                id: passkeyTile
                required property var modelData
                objectName: "passkey_" + modelData.id
                iconName: "fingerprint"
                tappable: false
                title: modelData.name
                subtitle: modelData.added !== "" ? Kit.tr("Added ", "An ƙara ") + modelData.added
                                                 : Kit.tr("Added recently", "An ƙara kwanan nan")
                trailing: Component {
                    KitIconButton {
                        objectName: "removePasskey"
                        iconName: "delete"
                        color: Theme.colors.danger
                        tooltip: Kit.tr("Remove passkey", "Cire passkey")
                        onTapped: screen.confirmRemovePasskey(passkeyTile.modelData)
                    }
                }
            }
        }
        PreferenceTile {
            objectName: "noPasskeys"
            visible: screen.passkeys.length === 0
            iconName: "fingerprint"
            tappable: false
            title: Kit.tr("No passkeys yet", "Babu passkey tukuna")
            subtitle: Kit.tr("Passkeys let you sign in with Touch ID, Face ID or Windows Hello instead of a password.",
                             "Passkey yana ba ka damar shiga da Touch ID, Face ID ko Windows Hello maimakon kalmar sirri.")
            trailing: Component { Item {} }
        }
    }

    Component {
        id: setupContent
        TotpSetupContent { controller: screen.controller }
    }
    Component {
        id: backupCodesContent
        BackupCodesContent {}
    }
    Component {
        id: turnOffContent
        TurnOffTwoFactorContent { controller: screen.controller }
    }
}
