import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The frame of the settings sub-pages in both forms: from 720 logical pixels the
// breadcrumb header over a scrolling body with a margin of 28; below, the app bar with a
// centred title over a scrolling column capped at the reading width of the window. The
// page's items go into `content`, a column that fills the body's width. A page that
// reloads by pulling sets `pullToRefresh`: dragging the body down past its top and letting
// go emits `refreshRequested`, and the indicator over the body turns while `refreshing`.
FocusScope {
    id: frame
    property string title
    property string subtitle
    property var crumbs: []
    // Whether the wide form is shown (the page's own width decides).
    readonly property bool wide: width >= 720
    // The app bar's title of the narrow form (the wide title unless given).
    property string narrowTitle: title
    property bool showHeader: true
    property bool pullToRefresh: false
    property bool refreshing: false
    // How far the body must be pulled past its top to ask for a reload.
    readonly property real pullThreshold: 64
    signal refreshRequested()
    default property alias content: column.data
    property alias flickable: body
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property real readingWidth: windowWidth >= 1200 ? 960
        : windowWidth >= 720 ? 800 : windowWidth >= 600 ? 640 : width

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    DesktopBreadcrumbHeader {
        id: header
        visible: frame.wide && frame.showHeader
        width: parent.width
        height: visible ? implicitHeight : 0
        title: frame.title
        subtitle: frame.subtitle
        crumbs: frame.crumbs
    }
    PazunoAppBar {
        id: bar
        visible: !frame.wide && frame.showHeader
        anchors.top: header.bottom
        width: parent.width
        height: visible ? implicitHeight : 0
        title: frame.narrowTitle
        centerTitle: true
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }

    Flickable {
        id: body
        objectName: "settingsPageBody"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + (frame.wide ? 56 : 24)
        clip: true
        // A pull can always start, even when everything fits.
        flickableDirection: frame.pullToRefresh ? Flickable.VerticalFlick : Flickable.AutoFlickDirection
        boundsBehavior: frame.pullToRefresh ? Flickable.DragOverBounds : Flickable.StopAtBounds
        readonly property real pulled: Math.max(0, originY - contentY)
        onDragEnded: if (frame.pullToRefresh && pulled >= frame.pullThreshold) frame.refreshRequested()
        ScrollBar.vertical: KitScrollBar { policy: frame.wide ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            width: frame.wide ? body.width - 56 : Math.min(frame.readingWidth, body.width) - 32
            x: (body.width - width) / 2
            y: frame.wide ? 28 : 12
            spacing: frame.wide ? 24 : 16
        }
    }

    // The pull's indicator: it follows the pull down to the threshold and turns while the
    // reload runs.
    Rectangle {
        objectName: "pullIndicator"
        visible: frame.pullToRefresh && (frame.refreshing || body.pulled > 0)
        anchors.horizontalCenter: body.horizontalCenter
        y: body.y + (frame.refreshing ? 12 : Math.min(body.pulled, frame.pullThreshold) - 28)
        z: 5
        width: 36; height: 36
        radius: 18
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        opacity: frame.refreshing ? 1 : Math.min(1, body.pulled / frame.pullThreshold)
        ProgressArc {
            anchors.centerIn: parent
            width: 22; height: 22
            color: Theme.colors.brand
        }
    }

    KitFocusFollower { flickable: body }
}
