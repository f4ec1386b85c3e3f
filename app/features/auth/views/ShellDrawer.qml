import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The shell's end drawer: the user's header, "Settings" (the Settings branch where it
// was left, without changing the chosen tab), "Notifications" (the inbox, on top of the
// shell) and "Log out" at the bottom. All are Tab stops, opened with Enter or Space.
Item {
    id: drawer
    property bool switchBusiness: false
    signal settingsChosen()
    signal notificationsChosen()
    signal logoutChosen()
    signal switchBusinessChosen()

    function activate(event, chosen) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            chosen()
            event.accepted = true
        }
    }

    ShellDrawerHeader {
        id: header
        width: parent.width
        user: ShellState.currentUser
        businessName: ShellState.businessName
        canSwitchBusiness: drawer.switchBusiness
        onSwitchBusiness: drawer.switchBusinessChosen()
    }
    Rectangle {
        id: settingsEntry
        objectName: "drawerSettings"
        anchors.top: header.bottom
        anchors.topMargin: 16
        x: 12
        width: parent.width - 24
        height: 48
        radius: Theme.ext.radiusMd
        color: settingsArea.containsMouse ? Kit.alpha(Theme.colors.textPrimary, 0.05) : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: Kit.tr("Settings", "Saituna")
        Keys.onPressed: (event) => drawer.activate(event, drawer.settingsChosen)
        KitFocusRing { shown: parent.activeFocus; radius: Theme.ext.radiusMd }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 16
            PazunoIcon { name: "settings"; size: 22; color: Theme.colors.textSecondary }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.tr("Settings", "Saituna")
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
        MouseArea {
            id: settingsArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: drawer.settingsChosen()
        }
    }
    Rectangle {
        id: notificationsEntry
        objectName: "drawerNotifications"
        anchors.top: settingsEntry.bottom
        anchors.topMargin: 4
        x: 12
        width: parent.width - 24
        height: 48
        radius: Theme.ext.radiusMd
        color: notificationsArea.containsMouse ? Kit.alpha(Theme.colors.textPrimary, 0.05) : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: Kit.tr("Notifications", "Sanarwa")
        Keys.onPressed: (event) => drawer.activate(event, drawer.notificationsChosen)
        KitFocusRing { shown: parent.activeFocus; radius: Theme.ext.radiusMd }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 16
            PazunoIcon { name: "bell"; size: 22; color: Theme.colors.textSecondary }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.tr("Notifications", "Sanarwa")
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
        MouseArea {
            id: notificationsArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: drawer.notificationsChosen()
        }
    }
    Rectangle {
        objectName: "drawerLogout"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        x: 16
        width: parent.width - 32
        height: 48
        radius: Theme.ext.radiusSm
        color: Theme.colors.dangerSoft
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: Kit.tr("Log out", "Fita")
        Keys.onPressed: (event) => drawer.activate(event, drawer.logoutChosen)
        KitFocusRing { shown: parent.activeFocus; inset: -3 }
        Row {
            anchors.centerIn: parent
            spacing: 10
            PazunoIcon { name: "logout"; size: 20; color: Theme.colors.danger }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.tr("Log out", "Fita")
                weight: Font.DemiBold
                color: Theme.colors.danger
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: drawer.logoutChosen()
        }
    }
}
