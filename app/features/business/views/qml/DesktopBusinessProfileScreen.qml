import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The wide profile: the identity panel (320 wide) beside the form card in one scrolling
// column at most 900 wide; below them, for an administrator, "Save changes".
Item {
    id: screen
    objectName: "desktopBusinessProfileScreen"

    BusinessProfileForm { id: profileForm }

    function save() {
        if (!formCard.validate()) return
        profileForm.submit()
    }

    BusinessProfileAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        form: profileForm
        onActionPressed: screen.save()
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // Placed by the heights the cards report: their text wraps at the widths given here.
        Column {
            id: column
            width: Math.min(900, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 20
            Item {
                width: parent.width
                height: Math.max(identity.implicitHeight, formCard.implicitHeight)
                BusinessIdentityPanel {
                    id: identity
                    width: 320
                    height: implicitHeight
                    form: profileForm
                }
                BusinessFormCard {
                    id: formCard
                    x: identity.width + 20
                    width: parent.width - x
                    height: implicitHeight
                    form: profileForm
                }
            }
            PazunoButton {
                objectName: "saveChangesButton"
                visible: profileForm.isAdmin
                width: parent.width
                buttonHeight: 54
                label: "Save changes"
                loading: profileForm.busy
                onTapped: screen.save()
            }
        }
    }
}
