import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The dashboard's content under its app bar, in one scrolling column at most 1100 wide:
// the greeting, then (narrow) figures, low-stock notice, week chart and recent sales, or
// (wide) the first three in a left column of three fifths and the recent sales in a right
// one of two fifths. A refused load shows only the administrators-only card. Pulling the
// page down past its top asks for a refresh.
Flickable {
    id: body
    objectName: "dashboardBody"
    required property var view
    property bool wide: false
    signal refreshRequested()

    contentWidth: width
    contentHeight: column.implicitHeight + 24 + 100
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72) body.refreshRequested()

    ColumnLayout {
        id: column
        width: Math.min(1100, body.width - (body.wide ? 48 : 32))
        x: (body.width - width) / 2
        y: 24
        spacing: 20

        DashboardAdminLockCard {
            visible: body.view.showsAdminLock
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
            Layout.preferredWidth: Math.min(460, column.width)
        }

        KitText {
            objectName: "dashboardGreeting"
            visible: !body.view.showsAdminLock
            Layout.fillWidth: true
            text: body.view.greeting
            textStyle: Theme.text.headlineSmall
            font.family: Theme.headingFamily
            weight: Font.Bold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }

        GridLayout {
            visible: !body.view.showsAdminLock
            Layout.fillWidth: true
            columns: body.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: body.wide ? (column.width - 24) * 3 / 5 : column.width
                Layout.maximumWidth: Layout.preferredWidth
                Layout.alignment: Qt.AlignTop
                spacing: 20

                ColumnLayout {
                    objectName: "figuresSkeleton"
                    visible: body.view.firstLoad
                    Layout.fillWidth: true
                    spacing: 16
                    PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 150; cornerRadius: 18 }
                    PazunoSkeletonGrid { Layout.fillWidth: true }
                }
                SummaryCard {
                    visible: !body.view.firstLoad
                    Layout.fillWidth: true
                    view: body.view
                }
                PazunoInfoCard {
                    objectName: "lowStockNotice"
                    visible: body.view.lowStockCount >= 1
                    Layout.fillWidth: true
                    kind: "warning"
                    title: Kit.tr("Low stock", "Kaya sun kusa ƙarewa")
                    message: body.view.lowStockMessage
                    actionLabel: Kit.tr("View items", "Duba kayayyakin")
                    hasAction: true
                    onAction: body.view.open("/inventory/low-stock", true)
                }
                KitText {
                    Layout.fillWidth: true
                    text: Kit.tr("Sales this week", "Cinikan wannan makon")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                PazunoCard {
                    Layout.fillWidth: true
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

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 12
                PazunoSkeletonList {
                    objectName: "recentSalesSkeleton"
                    visible: body.view.firstLoad
                    Layout.fillWidth: true
                    count: 5
                }
                KitText {
                    visible: !body.view.firstLoad && body.view.hasFigures
                    Layout.fillWidth: true
                    text: Kit.tr("Recent sales", "Cinikan baya-bayan nan")
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                RecentSales {
                    visible: !body.view.firstLoad && body.view.hasFigures
                    Layout.fillWidth: true
                    sales: body.view.recentSales
                }
            }
        }
    }
}
