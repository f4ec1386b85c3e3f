import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The chooser of a business's type. `value` is the chosen key ("" for none, which shows
// `hint` in the hint colour); `chosen(key)` reports a choice; `validator` runs on
// validate().
ColumnLayout {
    id: dropdown
    property string value: ""
    property var validator: null
    property bool validated: false
    property string hint: Kit.tr("Choose one", "Zaɓi ɗaya")
    readonly property var keys: ["Retail", "Wholesale", "Services", "Manufacturing",
                                 "Agriculture", "Food & Beverage", "Other"]
    readonly property string errorText: validated && typeof validator === "function"
        ? (validator(value === "" ? null : value) || "") : ""
    signal chosen(string key)

    // The display name of a key in the UI language; an unlisted key is returned unchanged.
    function displayName(key) {
        switch (key) {
        case "Retail": return Kit.tr("Retail", "Dillanci")
        case "Wholesale": return Kit.tr("Wholesale", "Sayar da yawa")
        case "Services": return Kit.tr("Services", "Ayyuka")
        case "Manufacturing": return Kit.tr("Manufacturing", "Masana'anta")
        case "Agriculture": return Kit.tr("Agriculture", "Noma")
        case "Food & Beverage": return Kit.tr("Food & Beverage", "Abinci da Abin sha")
        case "Other": return Kit.tr("Other", "Wani")
        }
        return key
    }
    function validate() {
        validated = true
        return errorText === ""
    }

    spacing: 4
    KitText {
        text: Kit.tr("Business type", "Nau'in kasuwanci")
        textStyle: Theme.data.input.label
        color: dropdown.errorText !== "" ? Theme.colors.danger
             : box.activeFocus ? Theme.colors.brand : Theme.colors.textSecondary
    }
    ComboBox {
        id: box
        indicator: KitComboArrow {}
        rightPadding: 40
        Layout.fillWidth: true
        implicitHeight: 48
        model: dropdown.keys
        currentIndex: dropdown.keys.indexOf(dropdown.value)
        displayText: currentIndex >= 0 ? dropdown.displayName(dropdown.keys[currentIndex]) : dropdown.hint
        onActivated: (index) => dropdown.chosen(dropdown.keys[index])
        leftPadding: 16 + 20 + 8 + 4  // where a text field's text starts
        font.family: Theme.text.bodyMedium.family
        font.pixelSize: Theme.text.bodyMedium.size
        delegate: ItemDelegate {
            required property int index
            required property string modelData
            width: box.width
            contentItem: KitText { text: dropdown.displayName(modelData); textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary }
            background: Rectangle { color: highlighted ? Theme.colors.surfaceMuted : Theme.colors.surface }
            highlighted: box.highlightedIndex === index
        }
        contentItem: KitText {
            objectName: "dropdownText"
            leftPadding: 0
            text: box.displayText
            textStyle: Theme.text.bodyMedium
            color: box.currentIndex >= 0 ? Theme.colors.textPrimary : Theme.colors.textMuted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 10
            color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
            border.width: box.activeFocus ? 1.5 : 1
            border.color: dropdown.errorText !== "" ? Theme.colors.danger
                : box.activeFocus ? Theme.colors.brand : Theme.colors.border
            PazunoIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "category"; size: 20; color: Theme.colors.textMuted }
        }
        popup.background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
    }
    KitText {
        visible: text !== ""
        Layout.fillWidth: true
        text: dropdown.errorText
        textStyle: Theme.text.bodySmall
        color: Theme.colors.danger
    }
}
