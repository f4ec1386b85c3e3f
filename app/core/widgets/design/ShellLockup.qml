import QtQuick
import Pazuno.Design

// The logo lockup of the rail and the drawer: the mark alone, or the mark with the
// wordmark "Pazuno" beside it, announced as "Pazuno" as a whole.
Row {
    id: lockup
    property bool onDark: false
    property bool showWordmark: true
    property real size: 32
    spacing: showWordmark ? size * 0.3 : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Pazuno"

    PazunoMark {
        size: lockup.size
        onDark: lockup.onDark
        Accessible.ignored: true
        anchors.verticalCenter: parent.verticalCenter
    }
    PazunoWordmark {
        visible: lockup.showWordmark
        anchors.verticalCenter: parent.verticalCenter
        fontSize: lockup.size * 0.6
        color: lockup.onDark ? Theme.colors.onPlate : Theme.colors.textPrimary
        accent: lockup.onDark ? Theme.colors.plateAccent : Theme.colors.brand
        letterSpacing: -0.3
        lineHeight: 1.0
        Accessible.ignored: true
    }
}
