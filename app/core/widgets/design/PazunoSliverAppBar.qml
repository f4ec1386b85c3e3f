import QtQuick
import Pazuno.Design

// The collapsing top bar of long lists. Give it the list (`flickable`): floating, it
// comes back as soon as the user scrolls up; with snap it then slides fully in or
// out; pinned, it never leaves the top. The back button shows whenever no leading
// component is given and the navigation can go back.
Item {
    id: sliver
    property Flickable flickable: null
    property string title: ""
    property Component titleComponent: null
    property list<Component> actions
    property Component leading: null
    property bool centerTitle: true
    property bool floating: true
    property bool snap: true
    property bool pinned: true
    property bool canGoBack: false
    signal backRequested()

    // How far the bar is pushed up (0: fully shown, 56: hidden).
    property real offset: 0
    property real lastContentY: 0
    implicitWidth: 320
    implicitHeight: 56
    clip: true

    Connections {
        target: sliver.flickable
        function onContentYChanged() {
            if (sliver.pinned) { sliver.offset = 0; return }
            const y = sliver.flickable.contentY
            const delta = y - sliver.lastContentY
            sliver.lastContentY = y
            if (sliver.floating)
                sliver.offset = Math.max(0, Math.min(56, sliver.offset + delta))
            else
                sliver.offset = Math.max(0, Math.min(56, y))
        }
        function onMovementEnded() {
            if (!sliver.pinned && sliver.snap)
                sliver.offset = sliver.offset > 28 ? 56 : 0
        }
    }
    Behavior on offset { enabled: sliver.snap; NumberAnimation { duration: 150 } }

    PazunoAppBar {
        y: -sliver.offset
        width: parent.width
        title: sliver.title
        titleComponent: sliver.titleComponent
        actions: sliver.actions
        leading: sliver.leading
        centerTitle: sliver.centerTitle
        automaticBack: true
        canGoBack: sliver.canGoBack
        onBackRequested: sliver.backRequested()
    }
}
