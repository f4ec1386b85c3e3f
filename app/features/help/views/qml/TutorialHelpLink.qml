import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help

// A one-line link to a tutorial, placed by another screen with its own label. It shows
// while the user can see the tutorial, whatever their progress, and takes no room
// otherwise.
Item {
    id: link
    property string tutorialId: ""
    property string label: ""
    readonly property bool available: Help.revision >= 0 && Help.tutorial(tutorialId).id !== undefined

    visible: available
    implicitWidth: available ? button.implicitWidth : 0
    implicitHeight: available ? button.implicitHeight : 0

    AbstractButton {
        id: button
        objectName: "tutorialHelpLink"
        enabled: link.available
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        horizontalPadding: 10
        implicitWidth: Math.max(48, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: 40
        Accessible.role: Accessible.Link
        Accessible.name: link.label
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: Help.openTutorial(link.tutorialId)
        background: Rectangle {
            radius: Theme.ext.radiusSm
            color: Kit.alpha(Theme.colors.brand, button.down ? 0.14 : (button.hovered ? 0.08 : 0))
            KitFocusRing { shown: button.visualFocus }
        }
        contentItem: Row {
            spacing: 6
            PazunoIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "play"
                size: 18
                color: Theme.colors.brand
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: link.label
                textStyle: Theme.text.labelLarge
                weight: Font.DemiBold
                color: Theme.colors.brand
            }
        }
    }
}
