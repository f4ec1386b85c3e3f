import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design

// The kit's tooltip: the theme's text colour as its fill and the surface colour as its
// words (dark on light, light on dark), small corners, no frame. Used in place of the
// attached ToolTip, whose look is the toolkit's own and does not follow the theme.
ToolTip {
    id: tip
    // Whether the owner wants it shown (hovered, say). It opens only while its item is in a
    // window: a hovered item that a page rebuild takes out of its window has none to open in.
    property bool wanted: false
    visible: wanted && parent !== null && parent.Window.window !== null
    delay: 500
    // The show delay runs in the toolkit, not in the binding above: a page torn down while
    // its item is hovered stops that binding with the delay still running, and the tooltip
    // would then try to open after its item has left the window. End the delay instead.
    Component.onDestruction: tip.close()
    onWindowChanged: (window) => {
        if (window === null)
            tip.close()
    }
    padding: 0
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    margins: 8
    contentItem: KitText {
        text: tip.text
        textStyle: Theme.text.bodySmall
        size: 13
        color: Theme.colors.surface
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 6
        color: Theme.colors.textPrimary
    }
}
