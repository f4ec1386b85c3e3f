import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// A round icon button over a picture.
KitIconButton {
    id: button
    property color iconColor: Theme.colors.textPrimary
    color: iconColor
    focusPolicy: Qt.StrongFocus
    background: Rectangle {
        radius: width / 2
        color: Theme.colors.surface
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.colors.brand
    }
}
