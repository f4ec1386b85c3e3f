import QtQuick
import Pazuno.Design
import Pazuno.Kit

// A round icon button of the debt app bars: tonal (the icon's colour at 12 % behind it)
// or filled (the fill colour behind an icon in `color`). Keyboard as KitIconButton.
KitIconButton {
    id: button
    property bool filled: false
    property color fill: Theme.colors.brand
    focusPolicy: Qt.StrongFocus
    background: Rectangle {
        radius: width / 2
        color: button.filled ? button.fill : Kit.alpha(button.color, 0.12)
        opacity: button.down ? 0.8 : (button.hovered ? 0.9 : 1)
        KitFocusRing { shown: button.visualFocus; inset: -3; radius: width / 2 + 3 }
    }
}
