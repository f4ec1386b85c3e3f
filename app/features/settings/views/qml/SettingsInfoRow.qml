import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One line of "About this app": the label at the start (muted), the value at the end.
RowLayout {
    property string label
    property string value
    property var textStyle: Theme.text.bodySmall
    Layout.fillWidth: true
    KitText { text: parent.label; textStyle: parent.textStyle; color: Theme.colors.textMuted }
    Item { Layout.fillWidth: true }
    KitText {
        objectName: "infoValue"
        text: parent.value
        textStyle: parent.textStyle
        weight: Font.DemiBold
        color: Theme.colors.textPrimary
    }
}
