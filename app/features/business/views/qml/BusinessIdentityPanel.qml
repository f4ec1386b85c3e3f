import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The wide form's header of the business, in a card: logo, name, verified badge and the
// info card.
PazunoCard {
    id: panel
    objectName: "businessIdentityPanel"
    required property var form
    padding: 20
    implicitHeight: column.implicitHeight + 2 * padding
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 14
        BusinessLogo { Layout.alignment: Qt.AlignHCenter; form: panel.form; tileDiameter: 100; pictureDiameter: 100 }
        KitText {
            objectName: "businessName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: panel.form.displayName
            textStyle: Theme.text.titleLarge
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        VerifiedMerchantBadge { visible: panel.form.verified; Layout.alignment: Qt.AlignHCenter }
        BusinessInfoCard { Layout.fillWidth: true; rows: panel.form.infoRows }
    }
}
