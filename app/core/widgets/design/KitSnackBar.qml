import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import Pazuno.Design

// A floating snack bar at the bottom of the window, shown for 4 seconds.
Popup {
    id: snack
    property string text: ""
    function show(message) {
        text = message
        open()
        timer.restart()
    }
    parent: T.Overlay.overlay
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    padding: 14
    background: Rectangle { radius: Theme.ext.radiusSm; color: Theme.scheme.inverseSurface }
    contentItem: KitText {
        text: snack.text
        textStyle: Theme.text.bodyMedium
        color: Theme.scheme.onInverseSurface
        wrapMode: Text.Wrap
    }
    Timer { id: timer; interval: 4000; onTriggered: snack.close() }
}
