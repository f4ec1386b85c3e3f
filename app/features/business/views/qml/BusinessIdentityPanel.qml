import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The wide form's header of the business, in a card: logo, name, verified badge and the
// info card, stacked by their real heights (the name and the values wrap at the panel's
// width), the panel as tall as they are.
PazunoCard {
    id: panel
    objectName: "businessIdentityPanel"
    required property var form
    padding: 20
    implicitHeight: column.height + 2 * padding
    Column {
        id: column
        width: parent.width
        spacing: 14
        BusinessLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            form: panel.form
            tileDiameter: 100
            pictureDiameter: 100
        }
        KitText {
            objectName: "businessName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: panel.form.displayName
            textStyle: Theme.text.titleLarge
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        VerifiedMerchantBadge {
            visible: panel.form.verified
            anchors.horizontalCenter: parent.horizontalCenter
        }
        BusinessInfoCard { width: parent.width; rows: panel.form.infoRows }
    }
}
