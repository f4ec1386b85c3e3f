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
        onDark: true
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    PazunoWordmark {
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
        fontSize: 0.6 * lockup.size
        letterSpacing: -0.3
        lineHeight: 1.0
        leadWeight: Font.ExtraBold
        accentWeight: Font.DemiBold
        color: Theme.colors.onPlate
        accent: Theme.colors.onPlate
    }
}
