import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// The business plate of the settings hub: the shop's name, the owner's name (else the
// shop's phone), the shop's logo (else the storefront) in a faint circle, the role and
// "Verified" pills, and the "Switch shop" and "Edit shop" buttons. Read from the business
// profile (its loading starts with the plate); until it has loaded the session's business
// stands in for it.
PazunoPlate {
    id: hero
    objectName: "settingsPlate"
    readonly property SettingsBusinessPlate info: SettingsBusinessPlate {}
    signal opened(string route)

    title: info.name
    subtitle: info.secondLine
    padding: 20
    border.width: Theme.dark ? 1 : 0
    border.color: Theme.colors.border
    trailing: Component {
        Item {
            objectName: "plateAvatar"
            width: 48; height: 48
            PazunoRoundImage {
                objectName: "plateLogo"
                anchors.fill: parent
                source: hero.info.logoUrl
                discColor: Kit.alpha(Theme.colors.onPlate, 0.12)
                backgroundColor: hero.color
            }
            PazunoIcon {
                visible: hero.info.logoUrl === ""
                anchors.centerIn: parent
                name: "store"; size: 24; color: Theme.colors.onPlate
            }
        }
    }
    body: Component {
        ColumnLayout {
            spacing: 16
            Flow {
                Layout.fillWidth: true
                spacing: 8
                SettingsPlatePill { objectName: "plateRole"; icon: "person"; label: hero.info.role }
                SettingsPlatePill {
                    objectName: "plateVerified"
                    visible: hero.info.verified === true
                    icon: "verified_user"
                    label: Kit.tr("Verified", "An tabbatar")
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [
                        {id: "plateSwitchShop", icon: "swap", label: Kit.tr("Switch shop", "Sauya shago"), route: "/business/workspaces"},
                        {id: "plateEditShop", icon: "edit", label: Kit.tr("Edit shop", "Gyara shago"), route: "/business/profile"}
                    ]
                    delegate: AbstractButton {
                        id: plateButton
                        required property var modelData
                        objectName: modelData.id
                        implicitHeight: Math.max(36, buttonRow.implicitHeight + 16)
                        implicitWidth: buttonRow.implicitWidth + 28
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        onClicked: hero.opened(modelData.route)
                        Keys.onReturnPressed: hero.opened(modelData.route)
                        Keys.onEnterPressed: hero.opened(modelData.route)
                        background: Rectangle {
                            radius: Theme.ext.radiusSm
                            color: Kit.alpha(Theme.colors.onPlate, plateButton.down ? 0.22 : (plateButton.hovered ? 0.16 : 0.10))
                            KitFocusRing { shown: plateButton.visualFocus; inset: -3; border.color: Theme.colors.onPlate }
                        }
                        contentItem: Item {
                            Row {
                                id: buttonRow
                                anchors.centerIn: parent
                                spacing: 8
                                PazunoIcon { name: plateButton.modelData.icon; size: 18; color: Theme.colors.onPlate; anchors.verticalCenter: parent.verticalCenter }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: plateButton.modelData.label
                                    textStyle: Theme.text.labelLarge
                                    weight: Font.DemiBold
                                    color: Theme.colors.onPlate
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
