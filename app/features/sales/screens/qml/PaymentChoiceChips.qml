import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One choice of the checkout form as a row of wrapping chips: the payment status
// ("status") or the payment method ("method"), or any ordered set of options.
// It holds no choice of its own: `selected` comes from the form, and a chip (tapped,
// or Enter/Space while it has the keyboard focus) reports its value through
// `chosen`, also when it is the selected one already. A selected warning value
// (part payment, credit) takes the warning tone.
ColumnLayout {
    id: chips

    // "status": the payment status row; "method": the payment method row (title given);
    // "": `options` and `warningValues` as given.
    property string kind: ""
    property string title: kind === "status" ? Kit.tr("Payment status", "Matsayin biya") : ""
    // [{value, label}] in display order.
    property var options: kind === "status" ? optionsOf(statusValues, statusLabels)
                        : kind === "method" ? optionsOf(methodValues, methodLabels) : []
    property string selected: ""
    property var warningValues: kind === "status" ? ["partial", "pending"] : []
    signal chosen(string value)

    // The payment status values and their labels, in this order.
    readonly property var statusValues: ["paid", "partial", "pending"]
    readonly property var statusLabels: ({
        "paid": Kit.tr("Paid in full", "An biya duka"),
        "partial": Kit.tr("Part payment", "Biyan wani sashi"),
        "pending": Kit.tr("Credit", "Bashi")
    })
    // The payment methods a checkout offers ("other" is never offered) and their labels.
    readonly property var methodValues: ["cash", "transfer", "pos", "card"]
    readonly property var methodLabels: ({
        "cash": Kit.tr("Cash", "Tsabar kuɗi"),
        "transfer": Kit.tr("Transfer", "Tura kuɗi"),
        "pos": "POS",
        "card": Kit.tr("Card", "Kati"),
        "other": Kit.tr("Other", "Wani")
    })
    // A value without a label shows the value itself.
    function optionsOf(values, labels) {
        return values.map(function (v) { return { value: v, label: labels[v] !== undefined ? labels[v] : v } })
    }

    spacing: 8

    KitText {
        objectName: "choiceTitle"
        visible: chips.title !== ""
        text: chips.title
        textStyle: Theme.text.bodySmall
        weight: Font.DemiBold
        color: Theme.colors.textSecondary
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: chips.options
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property string value: modelData.value
                readonly property bool isSelected: value === chips.selected
                readonly property bool warning: isSelected && chips.warningValues.indexOf(value) >= 0
                readonly property color accent: warning ? Theme.colors.warning : Theme.colors.brand
                objectName: "choice " + value

                implicitWidth: content.implicitWidth + 32
                implicitHeight: Math.max(44, content.implicitHeight + 16)
                radius: Theme.ext.cardRadius
                color: !isSelected ? Theme.colors.surfaceMuted
                     : warning ? Theme.colors.warningSoft : Kit.alpha(Theme.colors.brand, 0.12)
                border.width: activeFocus ? 2 : 1
                border.color: isSelected ? accent : (activeFocus ? Theme.colors.brand : Theme.colors.border)
                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }

                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.onPressAction: chips.chosen(value)
                Keys.onSpacePressed: chips.chosen(value)
                Keys.onReturnPressed: chips.chosen(value)
                Keys.onEnterPressed: chips.chosen(value)

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 6
                    PazunoIcon {
                        visible: chip.isSelected
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 16
                        color: chip.accent
                    }
                    KitText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.label
                        weight: chip.isSelected ? Font.Bold : Font.Medium
                        color: chip.isSelected ? chip.accent : Theme.colors.textSecondary
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chips.chosen(chip.value)
                }
            }
        }
    }
}
