import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A pill in the success tone: a small check and "Verified merchant".
Rectangle {
    objectName: "verifiedMerchantBadge"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: Theme.colors.successSoft
    Accessible.role: Accessible.StaticText
    Accessible.name: "Verified merchant"
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        PazunoIcon { name: "check_circle"; size: 14; color: Theme.colors.success; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Verified merchant"
            textStyle: Theme.text.labelMedium
            weight: Font.DemiBold
            color: Theme.colors.success
        }
    }
}
