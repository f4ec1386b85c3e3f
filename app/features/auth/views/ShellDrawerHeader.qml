import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The drawer's header: the lockup, then a plate with the user's name, role and initial
// and the business chip (tappable only when a switch action is offered; then it is also a
// Tab stop, pressed with Enter or Space).
Column {
    id: header
    property var user: null      // {firstName, lastName, role}
    property string businessName: ""
    property bool canSwitchBusiness: false
    signal switchBusiness()

    readonly property string fullName: user ? ((user.firstName || "") + " " + (user.lastName || "")).trim() : ""
    readonly property string initial: {
        const first = user && user.firstName ? user.firstName.trim() : ""
        return first.length > 0 ? first.charAt(0).toUpperCase() : "U"
    }
    spacing: 24
    topPadding: 24
    leftPadding: 16
    rightPadding: 16

    ShellLockup {
        x: 4
        showWordmark: true
        size: 32
    }
    PazunoPlate {
        width: header.width - 32
        padding: 20
        title: header.fullName !== "" ? header.fullName : Kit.tr("Your account", "Asusunka")
        subtitle: ShellState.roleLabel(header.user ? header.user.role : "")
        trailing: Component {
            Rectangle {
                width: 44; height: 44; radius: 22
                color: Theme.colors.brand
                KitText {
                    anchors.centerIn: parent
                    objectName: "drawerAvatar"
                    text: header.initial
                    font.family: Theme.headingFamily
                    weight: Font.ExtraBold
                    color: Theme.colors.onBrand
                }
            }
        }
        body: header.businessName !== "" ? chip : null
    }
    Component {
        id: chip
        Rectangle {
            objectName: "businessChip"
            implicitWidth: chipRow.implicitWidth + 24
            implicitHeight: chipRow.implicitHeight + 12
            radius: Theme.ext.radiusPill
            color: Kit.alpha(Theme.colors.onPlate, 0.12)
            activeFocusOnTab: header.canSwitchBusiness
            Accessible.role: header.canSwitchBusiness ? Accessible.Button : Accessible.StaticText
            Accessible.name: header.businessName
            Keys.onPressed: (event) => {
                if (header.canSwitchBusiness && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                                 || event.key === Qt.Key_Space)) {
                    header.switchBusiness()
                    event.accepted = true
                }
            }
            KitFocusRing { shown: parent.activeFocus; inset: -3; radius: Theme.ext.radiusPill }
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 8
                PazunoIcon { name: "store"; size: 14; color: Theme.colors.onPlate }
                KitText {
                    text: header.businessName
                    weight: Font.DemiBold
                    color: Theme.colors.onPlate
                    elide: Text.ElideRight
                }
                PazunoIcon {
                    visible: header.canSwitchBusiness
                    name: "swap"; size: 14; color: Theme.colors.onPlateMuted
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: header.canSwitchBusiness
                onClicked: header.switchBusiness()
            }
        }
    }
}
