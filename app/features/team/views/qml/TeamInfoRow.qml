import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// One line of the member plate: an icon, the label in a 64-wide column and the value.
RowLayout {
    id: info
    property string iconName
    property string label
    property string value
    spacing: 10
    // Level with the label's line (the value may wrap under it).
    PazunoIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Math.max(0, (labelText.implicitHeight - size) / 2)
        name: info.iconName; size: 18; color: Theme.colors.onPlateMuted
    }
    KitText {
        id: labelText
        Layout.preferredWidth: 64
        Layout.alignment: Qt.AlignTop
        text: info.label
        textStyle: Theme.text.bodyMedium
        color: Theme.colors.onPlateMuted
    }
    KitText {
        objectName: "infoValue"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: info.value
        textStyle: Theme.text.bodyMedium
        weight: Font.DemiBold
        color: Theme.colors.onPlate
        wrapMode: Text.Wrap
    }
}
