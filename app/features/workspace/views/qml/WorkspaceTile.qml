import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Team
import Pazuno.Workspace

// One business of the account: its badge, name, type, role and default mark, and the
// options to switch to it or open it at sign-in. Untappable while a switch runs.
PazunoCard {
    id: tile
    property var workspace: ({})
    property WorkspaceController controller
    readonly property bool current: workspace.isCurrent === true
    readonly property bool switching: controller && controller.switchingId !== "" && controller.switchingId === workspace.businessId
    readonly property bool busy: controller ? controller.isBusy : false
    objectName: "workspaceTile_" + workspace.businessId
    tappable: !current && !busy
    activeFocusOnTab: tappable
    // The keyboard's place: the card's edge in the brand colour while it has the focus.
    borderColor: activeFocus ? Theme.colors.brand : Theme.colors.border
    semanticsLabel: workspace.businessName
    onTapped: confirmSwitch()
    Keys.onReturnPressed: if (tappable) confirmSwitch()
    Keys.onSpacePressed: if (tappable) confirmSwitch()

    function confirmSwitch() {
        const name = workspace.businessName
        const id = workspace.businessId
        const ctl = controller
        PazunoSheets.showPazunoDialog(tile, {
            icon: "swap",
            title: qsTr("Switch business"),
            message: qsTr("Switch to ") + name + qsTr("? Changes for this business that have not synced are uploaded first. Then this device loads ")
                     + name + qsTr("'s records."),
            confirmLabel: qsTr("Switch"),
            onConfirm: function () { ctl.switchToBusiness(id) }
        })
    }

    RowLayout {
        width: parent.width
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            width: 44; height: 44; radius: 12
            color: tile.current ? Theme.colors.brand : Theme.colors.successSoft
            PazunoIcon { anchors.centerIn: parent; name: "store"; size: 22; color: tile.current ? Theme.colors.onBrand : Theme.colors.brand }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            KitText {
                objectName: "tileName"
                Layout.fillWidth: true
                text: tile.workspace.businessName
                textStyle: Theme.text.titleMedium
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                visible: text !== ""
                Layout.fillWidth: true
                text: tile.workspace.businessType || ""
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                TeamRolePill {
                    objectName: "rolePill"
                    role: tile.workspace.role
                    emphasis: false
                }
                PazunoStatusBadge {
                    objectName: "defaultBadge"
                    visible: tile.workspace.isDefault === true
                    label: qsTr("Default")
                    tone: "info"
                }
            }
        }
        PazunoIcon {
            objectName: "currentMark"
            visible: tile.current
            Layout.alignment: Qt.AlignVCenter
            name: "check_circle"
            size: 22
            color: Theme.colors.brand
            KitToolTip { id: kitToolTip; wanted: currentHover.hovered; text: qsTr("Current business") }
            HoverHandler { id: currentHover }
        }
        ProgressArc {
            objectName: "switchingRing"
            visible: tile.switching
            implicitWidth: 22; implicitHeight: 22
        }
        KitIconButton {
            id: optionsButton
            objectName: "optionsButton"
            visible: !tile.switching && !(tile.current && tile.workspace.isDefault === true)
            enabled: !tile.busy
            iconName: "more_vert"
            tooltip: qsTr("Options")
            onTapped: options.open()
            Menu {
                id: options
                objectName: "optionsMenu"
                y: optionsButton.height
                MenuItem {
                    objectName: "switchOption"
                    visible: !tile.current
                    height: visible ? implicitHeight : 0
                    text: qsTr("Switch to this business")
                    onTriggered: tile.confirmSwitch()
                }
                MenuItem {
                    objectName: "defaultOption"
                    visible: tile.workspace.isDefault !== true
                    height: visible ? implicitHeight : 0
                    text: qsTr("Open this one when I sign in")
                    onTriggered: if (tile.controller) tile.controller.makeDefault(tile.workspace.businessId)
                }
            }
        }
    }
}
