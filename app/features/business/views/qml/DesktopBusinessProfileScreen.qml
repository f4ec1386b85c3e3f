import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The wide profile: the identity panel (280 wide) beside the form card in one scrolling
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
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(900, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 20
            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                BusinessIdentityPanel {
                    Layout.preferredWidth: 280
                    Layout.alignment: Qt.AlignTop
                    form: profileForm
                }
                BusinessFormCard {
                    id: formCard
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    form: profileForm
                }
            }
            PazunoButton {
                objectName: "saveChangesButton"
                visible: profileForm.isAdmin
                Layout.fillWidth: true
                buttonHeight: 54
                label: "Save changes"
                loading: profileForm.busy
                onTapped: screen.save()
            }
        }
    }
}
