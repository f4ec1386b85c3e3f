import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The wide profile: the identity panel (320 wide) beside the form card in one scrolling
// column at most 900 wide; below them, for an administrator, "Save changes". A failed
// load says so above them, with "Try again", and offers no save.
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
        ScrollBar.vertical: KitScrollBar {}
        boundsBehavior: Flickable.StopAtBounds

        // Placed by the heights the cards report: their text wraps at the widths given here.
        Column {
            id: column
            width: Math.min(900, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 20
            PazunoInfoCard {
                objectName: "profileLoadFailure"
                visible: profileForm.loadFailed
                width: parent.width
                kind: "error"
                title: "Couldn't load your business profile."
                message: profileForm.loadFailure
                    + (profileForm.isAdmin ? " It can be changed once it has loaded." : "")
                actionLabel: "Try again"
                hasAction: true
                onAction: profileForm.retry()
            }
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
                visible: profileForm.canSave
                width: parent.width
                buttonHeight: 54
                label: "Save changes"
                loading: profileForm.busy
                onTapped: screen.save()
            }
        }
    }
}
