import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The "Payment method" chooser of the repayment dialog: the methods in the order given
// ({value, label}), showing the current one; a choice is reported by `chosen(value)`.
// Up and Down change it from the keyboard, Space opens the list.
ColumnLayout {
    id: dropdown
    property var methods: []
    property string value: ""
    readonly property alias box: box
    signal chosen(string value)
    spacing: 4

    KitText {
        text: Kit.tr("Payment method", "Hanyar biya")
        textStyle: Theme.data.input.label
        color: box.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
    }
    ComboBox {
        id: box
        objectName: "paymentMethodBox"
        Layout.fillWidth: true
        implicitHeight: 48
        model: dropdown.methods
        textRole: "label"
        valueRole: "value"
        currentIndex: {
            for (let i = 0; i < dropdown.methods.length; ++i)
                if (dropdown.methods[i].value === dropdown.value) return i
            return -1
        }
        onActivated: (index) => dropdown.chosen(dropdown.methods[index].value)
        leftPadding: 16 + 28
        Accessible.name: Kit.tr("Payment method", "Hanyar biya")
        delegate: ItemDelegate {
            required property int index
            required property var modelData
            width: box.width
            contentItem: KitText { text: modelData.label; color: Theme.colors.textPrimary }
            background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
            highlighted: box.highlightedIndex === index
        }
        contentItem: KitText {
            text: box.displayText
            color: Theme.colors.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        indicator: PazunoIcon {
            x: box.width - width - 12
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: 18
            color: Theme.colors.textSecondary
        }
        background: Rectangle {
            radius: 10
            color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
            border.width: box.activeFocus ? 1.5 : 1
            border.color: box.activeFocus ? Theme.colors.brand : Theme.colors.border
            PazunoIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "payments"; size: 20; color: Theme.colors.textMuted }
        }
        popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
    }
}
