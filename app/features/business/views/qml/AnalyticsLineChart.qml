import QtQuick
import QtQuick.Shapes
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Dashboard

// Revenue and profit per day, in the order received: revenue a brand line over a fading
// brand area, profit a dashed success line; the value axis from 0 (compact labels, none
// at 0 or at the top, "***" while amounts are hidden), day/month under the first, every
// ceil(n / 4)-th and the last day, horizontal grid lines only. Pointing at the chart (or
// Left/Right once it has the keyboard focus) shows the nearest day's amounts.
Item {
    id: chart
    objectName: "analyticsLineChart"
    // [{label, revenue, profit}] as AnalyticsView.days gives them.
    property var days: []
    property bool tall: false
    readonly property int count: days.length
    readonly property var values: {
        const all = []
        for (let i = 0; i < days.length; ++i) { all.push(days[i].revenue); all.push(days[i].profit) }
        return all
    }
    readonly property real ceiling: DashboardCharts.scaleTop(values)
    readonly property var axis: DashboardCharts.axisLabels(ceiling, Money.hidden)
    readonly property var labelled: DashboardCharts.dayLabelPositions(count)
    property int pointed: -1

    visible: count > 0
    implicitWidth: 320
    implicitHeight: count > 0 ? (tall ? 320 : 240) : 0
    activeFocusOnTab: count > 0
    Accessible.role: Accessible.Chart
    Accessible.name: "Revenue and profit"
    Keys.onLeftPressed: pointed = pointed <= 0 ? count - 1 : pointed - 1
    Keys.onRightPressed: pointed = pointed < 0 || pointed >= count - 1 ? 0 : pointed + 1
    onActiveFocusChanged: if (!activeFocus) pointed = -1

    readonly property real axisWidth: 52
    readonly property real bottomHeight: 22
    readonly property real plotWidth: width - axisWidth - 8
    readonly property real plotHeight: height - bottomHeight
    function xOf(i) { return axisWidth + (count <= 1 ? plotWidth / 2 : i * plotWidth / (count - 1)) }
    function yOf(v) { return plotHeight * (1 - v / ceiling) }
    function points(key) {
        const list = []
        for (let i = 0; i < count; ++i) list.push(Qt.point(xOf(i), yOf(days[i][key])))
        return list
    }
    function area() {
        const list = points("revenue")
        if (list.length === 0) return list
        list.push(Qt.point(xOf(count - 1), plotHeight))
        list.push(Qt.point(xOf(0), plotHeight))
        list.push(list[0])
        return list
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.brand
        visible: chart.activeFocus
    }

    Repeater {
        model: chart.axis
        Item {
            required property var modelData
            width: chart.width
            y: chart.yOf(modelData.value)
            Rectangle { visible: modelData.grid; x: chart.axisWidth; width: chart.plotWidth; height: 1; color: Theme.colors.border }
            Text {
                textFormat: Text.PlainText
                objectName: "axisLabel"
                width: chart.axisWidth - 8
                y: -height / 2
                horizontalAlignment: Text.AlignRight
                text: modelData.text
                font.family: Theme.moneyFamily
                font.pixelSize: 12
                color: Theme.colors.textMuted
            }
        }
    }

    Item {
        id: plot
        width: chart.width
        height: chart.plotHeight
        clip: true
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: chart.plotHeight
                    GradientStop { position: 0; color: Kit.alpha(Theme.colors.brand, 0.15) }
                    GradientStop { position: 1; color: Kit.alpha(Theme.colors.brand, 0) }
                }
                PathPolyline { path: chart.area() }
            }
            ShapePath {
                objectName: "revenueLine"
                strokeColor: Theme.colors.brand
                strokeWidth: 2.5
                fillColor: "transparent"
                joinStyle: ShapePath.RoundJoin
                capStyle: ShapePath.RoundCap
                PathPolyline { path: chart.points("revenue") }
            }
            ShapePath {
                objectName: "profitLine"
                strokeColor: Theme.colors.success
                strokeWidth: 2.5
                fillColor: "transparent"
                strokeStyle: ShapePath.DashLine
                dashPattern: [6 / 2.5, 4 / 2.5]
                PathPolyline { path: chart.points("profit") }
            }
        }
        Rectangle {
            visible: chart.pointed >= 0
            x: chart.pointed >= 0 ? chart.xOf(chart.pointed) : 0
            width: 1
            height: parent.height
            color: Theme.colors.textMuted
            opacity: 0.5
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onPositionChanged: (mouse) => chart.pointAt(mouse.x)
            onPressed: (mouse) => chart.pointAt(mouse.x)
            onExited: chart.pointed = -1
        }
    }
    function pointAt(x) {
        let best = -1
        let distance = 10.0001
        for (let i = 0; i < count; ++i) {
            const d = Math.abs(xOf(i) - x)
            if (d <= distance) { best = i; distance = d }
        }
        pointed = best
    }

    Repeater {
        model: chart.labelled
        KitText {
            required property var modelData
            readonly property string dayLabel: modelData < chart.count ? chart.days[modelData].label : ""
            objectName: "dayLabel"
            x: Math.max(0, Math.min(chart.width - width, chart.xOf(modelData) - width / 2))
            y: chart.plotHeight + 4
            text: dayLabel
            textStyle: Theme.text.labelSmall
            color: Theme.colors.textMuted
        }
    }

    Rectangle {
        id: tooltip
        objectName: "lineTooltip"
        visible: chart.pointed >= 0
        width: Math.min(120, tipColumn.implicitWidth + 24)
        height: tipColumn.implicitHeight + 16
        radius: 12
        color: Theme.colors.plate
        x: chart.pointed >= 0 ? Math.max(0, Math.min(chart.width - width, chart.xOf(chart.pointed) + 8)) : 0
        y: 8
        Column {
            id: tipColumn
            anchors.centerIn: parent
            width: Math.min(96, implicitWidth)
            Repeater {
                model: chart.pointed >= 0 ? [
                    "Revenue " + Money.formatMaybeHidden(chart.days[chart.pointed].revenue, Money.hidden),
                    "Profit " + Money.formatMaybeHidden(chart.days[chart.pointed].profit, Money.hidden)
                ] : []
                Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    width: Math.min(96, implicitWidth)
                    text: modelData
                    wrapMode: Text.Wrap
                    font.family: Theme.moneyFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.colors.onPlate
                }
            }
        }
    }
}
