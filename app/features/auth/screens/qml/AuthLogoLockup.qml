import QtQuick
import Pazuno.Design

// The mark beside the product name, drawn in two weights; one accessible element.
Row {
    id: lockup
    property real size: 36
    spacing: 0.3 * size
    Accessible.role: Accessible.StaticText
    Accessible.name: "Pazuno"

    PazunoMark {
        size: lockup.size
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
        textFormat: Text.StyledText
        text: "<b>Paz</b>uno"
        font.family: Theme.headingFamily
        font.pixelSize: 0.6 * lockup.size
        font.weight: Font.DemiBold
        font.letterSpacing: -0.3
        lineHeight: 1.0
        color: Theme.colors.onPlate
    }
}
