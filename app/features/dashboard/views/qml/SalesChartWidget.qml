import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Dashboard

// "Sales by day": seven bars, Monday to Sunday, today's in the full brand colour, the
// others at 35 %; compact amounts on the value axis (masked while amounts are hidden,
// never at 0 or at the top), the day under each bar, horizontal grid lines only, and the
// exact amount of a bar in a tooltip (pointing at it, or Left/Right once the chart has the
// keyboard focus). With no entry at all, an invitation to record a sale instead.
Item {
    id: chart
    objectName: "salesChart"
    property var weekData: [0, 0, 0, 0, 0, 0, 0]
    property bool hasEntries: false
    property int todaySlot: 0
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property real boxHeight: windowWidth >= 1200 ? 320 : windowWidth >= 720 ? 280 : 220
    readonly property var dayLabels: [Kit.tr("Mon", "Lit"), Kit.tr("Tue", "Tal"), Kit.tr("Wed", "Lar"),
                                      Kit.tr("Thu", "Alh"), Kit.tr("Fri", "Jum"), Kit.tr("Sat", "Asa"),
                                      Kit.tr("Sun", "Lah")]
    readonly property real ceiling: DashboardCharts.scaleTop(weekData)
    readonly property var axis: DashboardCharts.axisLabels(ceiling, Money.hidden)
    // The bar whose tooltip shows, or -1.
    property int pointed: -1

    implicitWidth: 320
    implicitHeight: hasEntries ? header.implicitHeight + 16 + boxHeight : empty.implicitHeight

    ColumnLayout {
        id: empty
        objectName: "chartEmpty"
        visible: !chart.hasEntries
        width: parent.width
        spacing: 12
        PazunoIcon { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 8; name: "chart"; size: 40; color: Theme.colors.textMuted }
        KitText {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Kit.tr("No sales this week yet. Record a sale to see it here.",
                         "Babu ciniki a wannan makon tukuna. Ku shigar da ciniki don ku gan shi a nan.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textMuted
        }
    }

    RowLayout {
        id: header
        visible: chart.hasEntries
        width: parent.width
        spacing: 10
        Rectangle {
            implicitWidth: 30; implicitHeight: 30; radius: 8
            color: Kit.alpha(Theme.colors.brand, 0.12)
            PazunoIcon { anchors.centerIn: parent; name: "insights"; size: 18; color: Theme.colors.brand }
        }
        KitText {
            Layout.fillWidth: true
            text: Kit.tr("Sales by day", "Cinikai ta kowace rana")
            textStyle: Theme.text.titleSmall
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
    }

    Item {
        id: box
        objectName: "chartBox"
        visible: chart.hasEntries
        anchors.top: header.bottom
        anchors.topMargin: 16
        width: parent.width
        height: chart.boxHeight
        activeFocusOnTab: chart.hasEntries
        Accessible.role: Accessible.Chart
        Accessible.name: Kit.tr("Sales by day", "Cinikai ta kowace rana")
        Keys.onLeftPressed: chart.pointed = chart.pointed <= 0 ? 6 : chart.pointed - 1
        Keys.onRightPressed: chart.pointed = chart.pointed < 0 || chart.pointed >= 6 ? 0 : chart.pointed + 1
        onActiveFocusChanged: if (!activeFocus) chart.pointed = -1

        readonly property real axisWidth: 52
        readonly property real dayAxisHeight: (Theme.text.labelSmall.size > 0 ? Theme.text.labelSmall.size : 12) * 1.4 + 10
        readonly property real plotWidth: width - axisWidth
        readonly property real plotHeight: height - dayAxisHeight
        readonly property real slotWidth: plotWidth / 7

        function yOf(value) { return plotHeight * (1 - Math.max(0, value) / chart.ceiling) }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.brand
            visible: box.activeFocus
        }

        // The value axis and its grid lines.
        Repeater {
            model: chart.axis
            Item {
                required property var modelData
                width: box.width
                y: box.yOf(modelData.value)
                Rectangle {
                    visible: modelData.grid
                    x: box.axisWidth
                    width: box.plotWidth
                    height: 1
                    color: Theme.colors.border
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "axisLabel"
                    width: box.axisWidth - 8
                    y: -height / 2
                    horizontalAlignment: Text.AlignRight
                    text: modelData.text
                    font.family: Theme.moneyFamily
                    font.pixelSize: 12
                    color: Theme.colors.textMuted
                }
            }
        }

        // The bars and the day under each.
        Repeater {
            model: 7
            Item {
                id: slot
                required property int index
                readonly property real value: Number(chart.weekData[index] || 0)
                x: box.axisWidth + index * box.slotWidth
                width: box.slotWidth
                height: box.height
                Rectangle {
                    id: bar
                    objectName: "bar_" + slot.index
                    readonly property bool today: slot.index === chart.todaySlot
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 18
                    radius: 6
                    y: box.plotHeight - height
                    height: box.plotHeight - box.yOf(slot.value)
                    color: today ? Theme.colors.brand : Kit.alpha(Theme.colors.brand, 0.35)
                    Behavior on height { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
                }
                KitText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: box.plotHeight + 10
                    text: chart.dayLabels[slot.index]
                    textStyle: Theme.text.labelSmall
                    font.family: Theme.bodyFamily
                    weight: Font.DemiBold
                    color: Theme.colors.textMuted
                }
                MouseArea {
                    width: parent.width
                    height: box.plotHeight
                    hoverEnabled: true
                    onEntered: chart.pointed = slot.index
                    onExited: if (chart.pointed === slot.index) chart.pointed = -1
                    onPressed: chart.pointed = slot.index
                }
            }
        }

        Rectangle {
            id: tooltip
            objectName: "chartTooltip"
            visible: chart.pointed >= 0
            readonly property real value: chart.pointed >= 0 ? Number(chart.weekData[chart.pointed] || 0) : 0
            readonly property real barTop: box.yOf(value)
            width: Math.min(120, Math.max(tipDay.implicitWidth, tipAmount.implicitWidth) + 32)
            height: tipColumn.implicitHeight + 16
            radius: 14
            color: Theme.colors.plate
            x: Math.max(0, Math.min(box.width - width,
                       box.axisWidth + (chart.pointed + 0.5) * box.slotWidth - width / 2))
            // Above the bar when there is room, else below its top.
            y: barTop - 16 - height >= 0 ? barTop - 16 - height : barTop + 16
            Column {
                id: tipColumn
                anchors.centerIn: parent
                width: tooltip.width - 32
                KitText {
                    id: tipDay
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: chart.pointed >= 0 ? chart.dayLabels[chart.pointed] : ""
                    textStyle: Theme.text.labelSmall
                    font.family: Theme.bodyFamily
                    color: Theme.colors.onPlateMuted
                }
                Text {
                    id: tipAmount
                    textFormat: Text.PlainText
                    objectName: "chartTooltipAmount"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Money.formatMaybeHidden(tooltip.value, Money.hidden)
                    font.family: Theme.moneyFamily
                    font.pixelSize: Theme.text.labelLarge.size
                    font.weight: Font.DemiBold
                    color: Theme.colors.onPlate
                    elide: Text.ElideRight
                }
            }
        }
    }
}
