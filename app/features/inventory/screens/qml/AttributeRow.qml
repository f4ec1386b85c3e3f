import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One attribute of the product details card: label above value, with a copy button when
// copyable.
RowLayout {
    id: row
    property string iconName: "info"
    property string label: ""
    property string value: ""
    property bool mono: false
    property bool copyable: false
    signal copy()
    spacing: 10
    PazunoIcon { name: row.iconName; size: 18; color: Theme.colors.textSecondary }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        KitText { text: row.label; textStyle: Theme.text.bodySmall; color: Theme.colors.textSecondary }
        KitText {
            Layout.fillWidth: true
            text: row.value
            font.family: row.mono ? Theme.moneyFamily : Theme.text.bodyMedium.family
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
    }
    KitIconButton {
        objectName: "copyButton"
        visible: row.copyable
        iconName: "copy"
        iconSize: 16
        tooltip: Kit.tr("Copy", "Kwafa")
        focusPolicy: Qt.StrongFocus
        onTapped: row.copy()
    }
}
