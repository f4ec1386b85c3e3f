import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// One count box per size, largest first and the base unit last: digits only, at most
// nine. Each change goes to the controller, which adds the boxes up in base units.
// The controller: countText(name), setCount(name, text) and a totalChanged signal.
// focusFirst: the first box takes the keyboard when it is made (a page of its own).
// Enter in a box moves to the next one (in the last, to what follows the boxes) as Tab
// does: a box reached so has its count selected, a button its focus ring, and Enter
// there presses it.
ColumnLayout {
    id: boxes
    property var controller
    property var sizes: []
    property bool focusFirst: false
    spacing: 12

    Repeater {
        model: boxes.sizes
        PazunoTextField {
            id: box
            required property var modelData
            required property int index
            objectName: "stock-box-" + modelData.name
            Layout.fillWidth: true
            label: modelData.label
            hint: "0"
            inputMethodHints: Qt.ImhDigitsOnly
            input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,9}/ }
            input.maximumLength: 9
            Component.onCompleted: {
                text = boxes.controller.countText(modelData.name)
                if (boxes.focusFirst && index === 0) box.takeKeyboard()
            }
            onSubmitted: input.nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason)
            onEdited: (value) => boxes.controller.setCount(modelData.name, value)
            Connections {
                target: boxes.controller
                // Emptied after a save.
                function onTotalChanged() {
                    const kept = boxes.controller.countText(box.modelData.name)
                    if (kept !== box.text) box.text = kept
                }
            }
        }
    }
}
