import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "/settings/devices": the devices signed in to the account, this one marked, with
// "Remove" on the others and "Sign out of all other devices" when there are several. The
// list is the shared security controller's; pulling the page down past its top reloads
// it (so do F5 while the page is shown and the refresh button).
SettingsPageFrame {
    id: screen
    objectName: "trustedDevicesScreen"
    property var route: ({})
    property bool shown: true
    // Null once sign-out deleted it under the page: the page then shows no devices.
    readonly property SecuritySettingsController controller: SettingsHub.security()
    readonly property var devices: controller?.devices ?? []
    readonly property bool firstLoad: (controller?.loading ?? false) && devices.length === 0
    // A reload this page asked for is running (the pull's indicator turns meanwhile).
    property bool reloading: false

    function reload() {
        if (!controller) return
        reloading = true
        controller.refresh()
        if (!controller.loading) reloading = false  // nothing to reload (signed out)
    }

    pullToRefresh: true
    refreshing: reloading
    onRefreshRequested: reload()
    Connections {
        target: screen.controller
        function onLoadingChanged() { if (!screen.controller.loading) screen.reloading = false }
    }

    title: Kit.tr("Trusted devices", "Na'urori Amintattu")
    subtitle: ""
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu"), route: "/settings/account" },
             { label: Kit.tr("Trusted devices", "Na'urori Amintattu") }]

    function confirmRevoke(device) {
        PazunoSheets.showPazunoDialog(screen, {
            icon: "phone_erase",
            title: Kit.tr("Remove device?", "Cire na'ura?"),
            message: Kit.tr("\"" + device.deviceName + "\" will be signed out. It needs a code from your email to sign in again.",
                            "Za a fitar da \"" + device.deviceName + "\". Tana buƙatar lamba daga imel ɗinka kafin ta sake shiga."),
            confirmLabel: Kit.tr("Remove", "Cire"),
            isDestructive: true,
            onConfirm: function () { screen.controller?.removeDevice(device.deviceId) }
        })
    }
    function confirmRevokeAllOthers() {
        PazunoSheets.showPazunoDialog(screen, {
            icon: "phone_erase",
            title: Kit.tr("Sign out of all other devices?", "Fita daga dukan sauran na'urori?"),
            message: Kit.tr("Every device except this one will be signed out. Each needs a code from your email to sign in again.",
                            "Za a fitar da kowace na'ura banda wannan. Kowace tana buƙatar lamba daga imel ɗinka kafin ta sake shiga."),
            confirmLabel: Kit.tr("Sign out", "Fita"),
            isDestructive: true,
            onConfirm: function () { screen.controller?.removeOtherDevices() }
        })
    }

    Shortcut {
        sequence: "F5"
        enabled: screen.shown && screen.visible
        onActivated: screen.reload()
    }

    // Only the progress indicator while the first load runs.
    Item {
        visible: screen.firstLoad
        Layout.fillWidth: true
        implicitHeight: 240
        BusyIndicator {
            objectName: "devicesLoading"
            anchors.centerIn: parent
            running: parent.visible
            width: 36; height: 36
            contentItem: ProgressArc { color: Theme.colors.brand }
        }
    }

    PazunoCard {
        objectName: "devicesHeader"
        visible: !screen.firstLoad
        Layout.fillWidth: true
        implicitHeight: head.implicitHeight + 2 * padding
        RowLayout {
            id: head
            width: parent.width
            spacing: 14
            Rectangle {
                implicitWidth: 44; implicitHeight: 44
                radius: 12
                color: Kit.alpha(Theme.colors.brand, 0.12)
                PazunoIcon { anchors.centerIn: parent; name: "phone_lock"; size: 24; color: Theme.colors.brand }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    text: Kit.tr("Devices that can open your shop", "Na'urorin da za su iya buɗe shagonka")
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                }
                KitText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: Kit.tr("A new device needs a code from your email the first time it signs in.",
                                 "Sabuwar na'ura tana buƙatar lamba daga imel ɗinka a karon farko da ta shiga.")
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textMuted
                }
            }
            KitIconButton {
                objectName: "refreshDevices"
                iconName: "refresh"
                tooltip: "Refresh (F5)"
                busy: screen.controller?.loading ?? false
                onTapped: screen.reload()
            }
        }
    }

    KitText {
        visible: !screen.firstLoad
        text: Kit.tr("Signed in", "Suna cikin asusu")
        textStyle: Theme.text.labelLarge
        weight: Font.DemiBold
        color: Theme.colors.textMuted
    }

    Repeater {
        model: screen.firstLoad ? [] : screen.devices
        delegate: PazunoCard {
            id: row
            required property var modelData
            objectName: "device_" + modelData.deviceId
            Layout.fillWidth: true
            implicitHeight: rowContent.implicitHeight + 2 * padding
            padding: 14
            RowLayout {
                id: rowContent
                width: parent.width
                spacing: 14
                Rectangle {
                    implicitWidth: 40; implicitHeight: 40
                    radius: 10
                    color: row.modelData.thisDevice ? Theme.colors.brand : Kit.alpha(Theme.colors.brand, 0.12)
                    PazunoIcon {
                        anchors.centerIn: parent
                        name: row.modelData.icon
                        size: 22
                        color: row.modelData.thisDevice ? Theme.colors.onBrand : Theme.colors.brand
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        KitText {
                            objectName: "deviceName"
                            Layout.fillWidth: !row.modelData.thisDevice
                            text: row.modelData.deviceName
                            weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        PazunoStatusBadge {
                            objectName: "thisDeviceBadge"
                            visible: row.modelData.thisDevice
                            label: Kit.tr("This device", "WANNAN NA'URA")
                            tone: "success"
                        }
                        Item { visible: row.modelData.thisDevice; Layout.fillWidth: true }
                    }
                    KitText {
                        text: row.modelData.os + " · " + row.modelData.browser
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textMuted
                    }
                    KitText {
                        objectName: "lastActive"
                        text: row.modelData.lastActive !== ""
                              ? Kit.tr("Last active ", "Lokacin Aiki na Ƙarshe: ") + row.modelData.lastActive
                              : Kit.tr("Last active ", "Lokacin Aiki na Ƙarshe: ") + Kit.tr("recently", "kwanan nan")
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textMuted
                    }
                }
                KitTextButton {
                    objectName: "removeDevice"
                    visible: !row.modelData.thisDevice
                    label: Kit.tr("Remove", "Cire")
                    color: Theme.colors.danger
                    onTapped: screen.confirmRevoke(row.modelData)
                }
            }
        }
    }

    PazunoCard {
        objectName: "noDevices"
        visible: !screen.firstLoad && screen.devices.length === 0
        Layout.fillWidth: true
        implicitHeight: 72
        KitText {
            anchors.centerIn: parent
            text: Kit.tr("No trusted devices yet.", "Babu na'urori amintattu tukuna.")
            color: Theme.colors.textMuted
        }
    }

    AbstractButton {
        id: allOthers
        objectName: "signOutOthers"
        visible: !screen.firstLoad && screen.devices.length > 1
        Layout.fillWidth: true
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        onClicked: screen.confirmRevokeAllOthers()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        background: Rectangle {
            radius: 12
            color: Theme.colors.dangerSoft
            border.width: 1
            border.color: Kit.alpha(Theme.colors.danger, 0.3)
            KitFocusRing { shown: allOthers.visualFocus; radius: 12 }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8
                PazunoIcon { anchors.verticalCenter: parent.verticalCenter; name: "phone_erase"; size: 20; color: Theme.colors.danger }
                KitText {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: Kit.tr("Sign out of all other devices", "Fita daga dukan sauran na'urori")
                    weight: Font.DemiBold
                    color: Theme.colors.danger
                }
            }
        }
    }
}
