import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The narrow profile: the logo and the name centred (and the badge when verified), the
// form under "Business information", then "Account details" with the info card. A failed
// load says so at the top, with "Try again", and offers no save.
Item {
    id: screen
    objectName: "mobileBusinessProfileScreen"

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
        contentHeight: column.implicitHeight + 48
        clip: true
        ScrollBar.vertical: KitScrollBar {}
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(900, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 20
            spacing: 16
            PazunoInfoCard {
                objectName: "profileLoadFailure"
                visible: profileForm.loadFailed
                Layout.fillWidth: true
                kind: "error"
                title: "Couldn't load your business profile."
                message: profileForm.loadFailure
                    + (profileForm.isAdmin ? " It can be changed once it has loaded." : "")
                actionLabel: "Try again"
                hasAction: true
                onAction: profileForm.retry()
            }
            BusinessLogo {
                Layout.alignment: Qt.AlignHCenter
                form: profileForm
                tileDiameter: 108
                pictureDiameter: 104
                backgroundColor: Theme.colors.background
            }
            KitText {
                objectName: "businessName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: profileForm.displayName
                textStyle: Theme.text.titleLarge
                font.family: Theme.headingFamily
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            VerifiedMerchantBadge { visible: profileForm.verified; Layout.alignment: Qt.AlignHCenter }
            KitText {
                Layout.topMargin: 8
                text: "Business information"
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            BusinessFormCard { id: formCard; Layout.fillWidth: true; form: profileForm }
            PazunoButton {
                objectName: "saveChangesButton"
                visible: profileForm.canSave
                Layout.fillWidth: true
                buttonHeight: 54
                label: "Save changes"
                loading: profileForm.busy
                onTapped: screen.save()
            }
            KitText {
                Layout.topMargin: 8
                text: "Account details"
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            BusinessInfoCard { Layout.fillWidth: true; rows: profileForm.infoRows }
        }
    }
}
