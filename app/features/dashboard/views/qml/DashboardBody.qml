import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The dashboard's content under its app bar, in one scrolling column at most 1100 wide:
// the greeting, then (narrow) figures, low-stock notice, week chart and recent sales, or
// (wide) the first three in a left column of three fifths and the recent sales in a right
// one of two fifths. A refused load shows only the administrators-only card; a failed one
// a notice with "Try again" over the figures held, and no figures when none are held.
// Pulling the page down past its top, or "Try again", asks for a refresh.
// While the page is in front (`keysActive`), Page Up, Page Down, Home and End scroll it, and
// Tab keeps the focused control in view, so a keyboard user can bring anything out from
// under the shell's floating button (the 100 under the content leave room for it).
//
// Placed with positioners and explicit widths, not nested layouts: the notice's, the
// chart's and the recent sales' heights follow the widths given here, which a layout would
// read before it knew them.
Flickable {
    id: body
    objectName: "dashboardBody"
    required property var view
    property bool wide: false
    property bool keysActive: false
    signal refreshRequested()

    readonly property real scrollEnd: Math.max(0, contentHeight - height)
    function scrollTo(y) { contentY = Math.max(0, Math.min(scrollEnd, y)) }

    contentWidth: width
    contentHeight: column.height + 24 + 100
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72) body.refreshRequested()
    ScrollBar.vertical: KitScrollBar {}

    KitFocusFollower { flickable: body }
    Shortcut {
        sequence: StandardKey.MoveToNextPage
        enabled: body.keysActive
        autoRepeat: true
        onActivated: body.scrollTo(body.contentY + body.height - 48)
    }
    Shortcut {
        sequence: StandardKey.MoveToPreviousPage
        enabled: body.keysActive
        autoRepeat: true
        onActivated: body.scrollTo(body.contentY - body.height + 48)
    }
    Shortcut {
        sequences: ["Home", "Ctrl+Home"]
        enabled: body.keysActive
        onActivated: body.scrollTo(0)
    }
    Shortcut {
        sequences: ["End", "Ctrl+End"]
        enabled: body.keysActive
        onActivated: body.scrollTo(body.scrollEnd)
    }

    Column {
        id: column
        width: Math.min(1100, body.width - (body.wide ? 48 : 32))
        x: (body.width - width) / 2
        y: 24
        spacing: 20

        Item {
            visible: body.view.showsAdminLock
            width: parent.width
            height: lockCard.height + 48
            DashboardAdminLockCard {
                id: lockCard
                y: 48
                width: Math.min(460, column.width)
                x: (parent.width - width) / 2
            }
        }

        KitText {
            objectName: "dashboardGreeting"
            visible: !body.view.showsAdminLock
            width: parent.width
            text: body.view.greeting
            textStyle: Theme.text.headlineSmall
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }

        // A failed load, over whatever figures are held (none: no figures at all).
        PazunoInfoCard {
            objectName: "dashboardLoadFailure"
            visible: body.view.showsLoadFailure
            width: parent.width
            kind: "error"
            title: "Couldn't load your dashboard."
            message: body.view.loadFailureText
            actionLabel: Kit.tr("Try again", "Sake gwadawa")
            hasAction: true
            onAction: body.refreshRequested()
        }

        // Wide: figures, notice and chart (three fifths) beside the recent sales (two
        // fifths), 24 apart, tops aligned; narrow: the recent sales under the rest.
        Item {
            id: panels
            visible: !body.view.showsAdminLock
            width: parent.width
            height: body.wide ? Math.max(mainPanel.height, sidePanel.height)
                              : mainPanel.height + (sidePanel.height > 0 ? 20 + sidePanel.height : 0)
            readonly property real mainWidth: body.wide ? (width - 24) * 3 / 5 : width

            Column {
                id: mainPanel
                width: panels.mainWidth
                spacing: 20

                Column {
                    objectName: "figuresSkeleton"
                    visible: body.view.firstLoad
                    width: parent.width
                    spacing: 16
                    PazunoSkeletonBox { width: parent.width; boxHeight: 150; cornerRadius: 18 }
                    PazunoSkeletonGrid { width: parent.width }
                }
                SummaryCard {
                    visible: !body.view.firstLoad && body.view.showsFigures
                    width: parent.width
                    view: body.view
                }
                PazunoInfoCard {
                    objectName: "lowStockNotice"
                    visible: body.view.lowStockCount >= 1
                    width: parent.width
                    kind: "warning"
                    title: Kit.tr("Low stock", "Kaya sun kusa ƙarewa")
                    message: body.view.lowStockMessage
                    actionLabel: Kit.tr("View items", "Duba kayayyakin")
                    hasAction: true
                    onAction: body.view.open("/inventory/low-stock", true)
                }
                KitText {
                    visible: body.view.showsFigures
                    width: parent.width
                    text: Kit.tr("Sales this week", "Cinikan wannan makon")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                PazunoCard {
                    visible: body.view.showsFigures
                    width: parent.width
                    implicitHeight: weekChart.implicitHeight + 2 * padding
                    SalesChartWidget {
                        id: weekChart
                        width: parent.width
                        weekData: body.view.weekData
                        hasEntries: body.view.hasChartEntries
                        todaySlot: body.view.todaySlot
                    }
                }
            }

            Column {
                id: sidePanel
                x: body.wide ? panels.mainWidth + 24 : 0
                y: body.wide ? 0 : mainPanel.height + 20
                width: body.wide ? panels.width - x : panels.width
                spacing: 12
                PazunoSkeletonList {
                    objectName: "recentSalesSkeleton"
                    visible: body.view.firstLoad
                    width: parent.width
                    count: 5
                }
                KitText {
                    visible: !body.view.firstLoad && body.view.hasFigures
                    width: parent.width
                    text: Kit.tr("Recent sales", "Cinikan baya-bayan nan")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                RecentSales {
                    visible: !body.view.firstLoad && body.view.hasFigures
                    width: parent.width
                    sales: body.view.recentSales
                }
            }
        }
    }
}
