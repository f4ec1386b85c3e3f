import QtQuick
import Pazuno.Design
import Pazuno.Team

// A member's initials on a filled circle of the given radius: brand with on-brand
// initials when selected or emphasised, else the success background with brand
// initials. Decorative: assistive technology reads the name beside it.
Rectangle {
    id: avatar
    property string name
    property real avatarRadius: 20
    property bool selected: false
    property bool emphasis: false
    readonly property bool strong: selected || emphasis

    width: avatarRadius * 2
    height: avatarRadius * 2
    radius: avatarRadius
    color: strong ? Theme.colors.brand : Theme.colors.successSoft
    Accessible.ignored: true

    Text {
        textFormat: Text.PlainText
        objectName: "avatarInitials"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: TeamBrand.initials(avatar.name)
        font.family: Theme.headingFamily
        font.weight: Font.ExtraBold
        font.pixelSize: Math.max(1, avatar.avatarRadius * 0.72)
        lineHeight: 1.0
        color: avatar.strong ? Theme.colors.onBrand : Theme.colors.brand
    }
}
