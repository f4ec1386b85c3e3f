import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// The analytics page under its app bar, in one scrolling column: for an administrator the
// date chips and then, by the state of the figures, a skeleton, "Analytics didn't load"
// (with "Try again"), "No sales yet", or the figures (wide: the chart and the table side
// by side; narrow: the chart above the day cards; "No sales in these dates" when the range
// has no day). Anyone else sees only the lock overlay. Pulling down past the top asks
// for a refresh.
//
// Placed with positioners and explicit widths, not nested layouts: the table's and the day
// cards' heights follow the widths given here, which a layout would read too early.
Flickable {
    id: body
    objectName: "analyticsBody"
    required property var view
    property bool wide: false
    signal refreshRequested()

    contentWidth: width
    contentHeight: Math.max(height, column.height + 48)
    clip: true
    ScrollBar.vertical: KitScrollBar {}
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72 && body.view.isAdmin) body.refreshRequested()

    AnalyticsAdminLockOverlay {
        visible: !body.view.isAdmin
        width: body.width
        height: body.height
    }

    Column {
        id: column
        visible: body.view.isAdmin
        width: Math.min(1100, body.width - (body.wide ? 48 : 32))
        x: (body.width - width) / 2
        y: 20
        spacing: 20

        AnalyticsDateSelector { width: parent.width; view: body.view }

        PazunoSkeletonBox {
            objectName: "analyticsSkeleton"
            visible: body.view.state === "loading"
            width: parent.width
            boxHeight: 320
            cornerRadius: 18
        }
        PazunoEmptyState {
            objectName: "analyticsError"
            visible: body.view.state === "error"
            width: parent.width
            interactive: false
            error: true
            title: "Analytics didn't load"
            message: "Something went wrong. Try again in a moment."
            icon: "chart"
            hasAction: true
            actionLabel: "Try again"
            actionIcon: "refresh"
            onAction: body.view.refresh()
        }
        PazunoEmptyState {
            objectName: "analyticsEmpty"
            visible: body.view.state === "empty"
            width: parent.width
            interactive: false
            title: "No sales yet"
            message: "Record a sale to see your analytics here."
            icon: "insights"
        }

        AnalyticsKpiSection {
            visible: body.view.state === "ready"
            width: parent.width
            view: body.view
        }
        PazunoEmptyState {
            objectName: "analyticsNoDays"
            visible: body.view.state === "ready" && body.view.days.length === 0
            width: parent.width
            interactive: false
            title: "No sales in these dates"
            message: "Pick other dates, or record a sale to see it here."
            icon: "insights"
        }
        // Wide: the chart (5 parts) beside the breakdown (4 parts), 24 apart, tops aligned;
        // narrow: the chart above the breakdown, 20 apart.
        Item {
            id: figures
            visible: body.view.state === "ready" && body.view.days.length > 0
            width: parent.width
            height: body.wide ? Math.max(chartPanel.height, breakdownPanel.height)
                              : chartPanel.height + 20 + breakdownPanel.height
            readonly property real chartWidth: body.wide ? (width - 24) * 5 / 9 : width

            Column {
                id: chartPanel
                width: figures.chartWidth
                spacing: 12
                KitText { text: "Revenue and profit"; textStyle: Theme.text.titleMedium; weight: Font.Bold; color: Theme.colors.textPrimary }
                PazunoCard {
                    width: parent.width
                    implicitHeight: lineChart.implicitHeight + 2 * padding
                    AnalyticsLineChart { id: lineChart; width: parent.width; days: body.view.days; tall: body.wide }
                }
            }
            Column {
                id: breakdownPanel
                objectName: "analyticsBreakdown"
                x: body.wide ? figures.chartWidth + 24 : 0
                y: body.wide ? 0 : chartPanel.height + 20
                width: body.wide ? figures.width - x : figures.width
                spacing: 12
                KitText { text: "Daily breakdown"; textStyle: Theme.text.titleMedium; weight: Font.Bold; color: Theme.colors.textPrimary }
                AnalyticsBreakdownTable { visible: body.wide; width: parent.width; rows: body.view.days }
                AnalyticsBreakdownList { visible: !body.wide; width: parent.width; days: body.view.days }
            }
        }
    }
}
