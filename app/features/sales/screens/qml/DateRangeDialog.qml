import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The narrow history's date range picker: one month at a time, a first tap picks the
// start, a second the end (a day before the start starts again). Days before 1 January
// 2020 and after tomorrow cannot be chosen. "Apply" sets the range and reloads from the
// first page; "Cancel" (or Esc) changes nothing. It opens on the present range only when
// both dates are set.
Popup {
    id: dialog
    // The Enter that closed it is not taken again by what lies under it.
    onClosed: KeyHandOff.coverLeft(dialog.parent)
    required property var historyState
    property string start: ""
    property string end: ""
    property date shownMonth: new Date()
    readonly property string firstDay: historyState.firstSelectableDay()
    property string lastDay: historyState.lastSelectableDay()

    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 384) - 24)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function openPicker() {
        lastDay = historyState.lastSelectableDay()
        const both = historyState.startDate !== "" && historyState.endDate !== ""
        start = both ? historyState.startDate : ""
        end = both ? historyState.endDate : ""
        const s = both ? new Date(start + "T00:00:00") : new Date()
        shownMonth = new Date(s.getFullYear(), s.getMonth(), 1)
        open()
        grid.forceActiveFocus()
    }
    function pick(day) {
        if (day < firstDay || day > lastDay) return
        if (start === "" || end !== "" || day < start) { start = day; end = "" }
        else end = day
    }
    function shiftMonth(step) {
        const m = new Date(shownMonth.getFullYear(), shownMonth.getMonth() + step, 1)
        if (iso(new Date(m.getFullYear(), m.getMonth() + 1, 0)) < firstDay) return
        if (iso(m) > lastDay) return
        shownMonth = m
    }
    function apply() {
        if (start === "") return
        if (historyState.setDateRange(start, end === "" ? start : end)) close()
    }

    background: Rectangle { radius: 16; color: Theme.colors.surface; border.color: Theme.colors.border }

    contentItem: ColumnLayout {
        objectName: "dateRangeDialog"
        spacing: 10
        KitText {
            text: Kit.tr("Filter by date", "Tace da kwanan wata")
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        KitText {
            objectName: "rangeText"
            text: dialog.start === "" ? Kit.tr("Choose the first day", "Zaɓi ranar farko")
                 : dialog.start + " – " + (dialog.end === "" ? "…" : dialog.end)
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            KitIconButton {
                objectName: "previousMonth"
                iconName: "arrow_back"
                tooltip: Kit.tr("Previous month", "Watan da ya gabata")
                focusPolicy: Qt.StrongFocus
                onTapped: dialog.shiftMonth(-1)
            }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale("en_GB").standaloneMonthName(dialog.shownMonth.getMonth()) + " " + dialog.shownMonth.getFullYear()
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            KitIconButton {
                objectName: "nextMonth"
                iconName: "arrow_forward"
                tooltip: Kit.tr("Next month", "Wata mai zuwa")
                focusPolicy: Qt.StrongFocus
                onTapped: dialog.shiftMonth(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: Qt.locale("en_GB")
            delegate: KitText {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                textStyle: Theme.text.labelSmall
                color: Theme.colors.textMuted
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            locale: Qt.locale("en_GB")
            month: dialog.shownMonth.getMonth()
            year: dialog.shownMonth.getFullYear()
            focus: true
            property string cursor: ""
            Keys.onLeftPressed: moveCursor(-1)
            Keys.onRightPressed: moveCursor(1)
            Keys.onUpPressed: moveCursor(-7)
            Keys.onDownPressed: moveCursor(7)
            Keys.onSpacePressed: if (cursor !== "") dialog.pick(cursor)
            Keys.onReturnPressed: dialog.apply()
            function moveCursor(days) {
                const base = cursor === "" ? (dialog.start === "" ? new Date() : new Date(dialog.start + "T00:00:00")) : new Date(cursor + "T00:00:00")
                const next = new Date(base.getFullYear(), base.getMonth(), base.getDate() + days)
                cursor = dialog.iso(next)
                dialog.shownMonth = new Date(next.getFullYear(), next.getMonth(), 1)
            }
            onClicked: (date) => dialog.pick(dialog.iso(date))
            delegate: Rectangle {
                required property var model
                readonly property string day: dialog.iso(model.date)
                readonly property bool allowed: day >= dialog.firstDay && day <= dialog.lastDay
                readonly property bool edge: day === dialog.start || day === dialog.end
                readonly property bool inside: dialog.end !== "" && day > dialog.start && day < dialog.end
                implicitHeight: 36
                radius: 18
                opacity: model.month === grid.month ? 1 : 0.35
                color: edge ? Theme.colors.brand : inside ? Kit.alpha(Theme.colors.brand, 0.14) : "transparent"
                border.width: grid.activeFocus && day === grid.cursor ? 2 : 0
                border.color: Theme.colors.brand
                KitText {
                    anchors.centerIn: parent
                    text: model.day
                    color: !allowed ? Theme.colors.textMuted : edge ? Theme.colors.onBrand : Theme.colors.textPrimary
                    font.strikeout: !allowed
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            HistoryButton {
                objectName: "cancelDates"
                kind: "text"
                label: Kit.tr("Cancel", "Soke")
                onClicked: dialog.close()
            }
            HistoryButton {
                objectName: "applyDates"
                enabled: dialog.start !== ""
                label: Kit.tr("Apply", "Yi amfani")
                onClicked: dialog.apply()
            }
        }
    }
}
