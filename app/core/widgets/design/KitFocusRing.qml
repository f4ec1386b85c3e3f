import QtQuick
import Pazuno.Design

// The keyboard focus outline of a custom control: a brand-coloured ring around its
// parent, shown only while `shown` (the control's activeFocus). Mouse users never see it
// because tapping does not give these controls the focus.
Rectangle {
    property bool shown: false
    property real inset: 0
    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    color: "transparent"
    radius: Theme.ext.radiusSm
    border.width: 2
    border.color: Theme.colors.brand
}
