import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A password field of the change-password page: a leading icon, hidden text with the eye
// button behind it (an open eye while hidden), and the message the controller gives.
PazunoTextField {
    id: field
    property string iconName: "lock"
    property bool hidden: true
    property string message: ""
    signal toggled()

    obscure: hidden
    validator: function () { return field.message }
    validated: field.message !== ""
    prefix: Component {
        PazunoIcon { name: field.iconName; size: 20; color: Theme.colors.textMuted }
    }
    suffix: Component {
        KitIconButton {
            iconName: field.hidden ? "eye" : "eye_off"
            tooltip: field.hidden ? "Show password" : "Hide password"
            focusPolicy: Qt.NoFocus
            implicitWidth: 32
            implicitHeight: 32
            onTapped: field.toggled()
        }
    }
}
