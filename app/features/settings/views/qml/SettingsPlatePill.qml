import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A pill of the business plate: a small icon and a label, faintly tinted and outlined
// so it reads on the deep green.
Rectangle {
    id: pill
    property string icon: "person"
    property string label

    radius: Theme.ext.radiusPill
    color: Kit.alpha(Theme.colors.onPlate, 0.10)
    border.width: 1
    border.color: Kit.alpha(Theme.colors.onPlate, 0.18)
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        PazunoIcon { name: pill.icon; size: 14; color: Theme.colors.onPlate; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            objectName: "platePillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            textStyle: Theme.text.labelSmall
            weight: Font.DemiBold
            color: Theme.colors.onPlate
        }
    }
}
