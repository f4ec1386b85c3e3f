import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Shown in place of the figures when the server refuses them to the signed-in user.
PazunoCard {
    id: card
    objectName: "dashboardAdminLock"
    padding: 32
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88; implicitHeight: 88; radius: 44
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: "admin_panel"; size: 48; color: Theme.colors.brand }
        }
        KitText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Kit.tr("For admins only", "Na masu gudanarwa kaɗai")
            textStyle: Theme.text.titleLarge
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        KitText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Kit.tr("Sales totals and profit are only shown to shop admins. Use the menu to open Sales, POS or Inventory.",
                         "Jimillar cinikai da riba ana nuna su ga masu gudanarwa na shago kaɗai. Ku yi amfani da menu don buɗe Cinikai, POS ko Kayayyaki.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textMuted
        }
    }
}
