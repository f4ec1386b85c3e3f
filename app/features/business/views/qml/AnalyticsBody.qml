import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The analytics page under its app bar, in one scrolling column: for an administrator the
// date chips and then, by the state of the figures, a skeleton, "Analytics didn't load"
// (with "Try again"), "No sales yet", or the figures (wide: the chart and the table side
// by side; narrow: the chart above the day cards; "No sales in these dates" when the range
// has no day). Anyone else sees only the lock overlay. Pulling down past the top asks
// for a refresh.
Flickable {
    id: body
    objectName: "analyticsBody"
    required property var view
    property bool wide: false
    signal refreshRequested()

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72 && body.view.isAdmin) body.refreshRequested()

    AnalyticsAdminLockOverlay {
        visible: !body.view.isAdmin
        width: body.width
        height: body.height
    }

    ColumnLayout {
        id: column
        visible: body.view.isAdmin
        width: Math.min(1100, body.width - (body.wide ? 48 : 32))
        x: (body.width - width) / 2
        y: 20
        spacing: 20

        AnalyticsDateSelector { Layout.fillWidth: true; view: body.view }

        PazunoSkeletonBox {
            objectName: "analyticsSkeleton"
            visible: body.view.state === "loading"
            Layout.fillWidth: true
            boxHeight: 320
            cornerRadius: 18
        }
        PazunoEmptyState {
            objectName: "analyticsError"
            visible: body.view.state === "error"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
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
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            interactive: false
            title: "No sales yet"
            message: "Record a sale to see your analytics here."
            icon: "insights"
        }

        ColumnLayout {
            visible: body.view.state === "ready"
            Layout.fillWidth: true
            spacing: 20
            AnalyticsKpiSection { Layout.fillWidth: true; view: body.view }
            PazunoEmptyState {
                objectName: "analyticsNoDays"
                visible: body.view.days.length === 0
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                interactive: false
                title: "No sales in these dates"
                message: "Pick other dates, or record a sale to see it here."
                icon: "insights"
            }
            GridLayout {
                visible: body.view.days.length > 0
                Layout.fillWidth: true
                columns: body.wide ? 2 : 1
                columnSpacing: 24
                rowSpacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: body.wide ? 5 : 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 12
                    KitText { text: "Revenue and profit"; textStyle: Theme.text.titleMedium; weight: Font.Bold; color: Theme.colors.textPrimary }
                    PazunoCard {
                        Layout.fillWidth: true
                        implicitHeight: lineChart.implicitHeight + 2 * padding
                        AnalyticsLineChart { id: lineChart; width: parent.width; days: body.view.days; tall: body.wide }
                    }
                }
                ColumnLayout {
                    objectName: "analyticsBreakdown"
                    Layout.fillWidth: true
                    Layout.preferredWidth: body.wide ? 4 : 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 12
                    KitText { text: "Daily breakdown"; textStyle: Theme.text.titleMedium; weight: Font.Bold; color: Theme.colors.textPrimary }
                    AnalyticsBreakdownTable { visible: body.wide; Layout.fillWidth: true; rows: body.view.days }
                    AnalyticsBreakdownList { visible: !body.wide; Layout.fillWidth: true; days: body.view.days }
                }
            }
        }
    }
}
