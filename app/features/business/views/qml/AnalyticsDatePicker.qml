import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The date picker of the analytics chips: one month at a time, days from firstDay to
// lastDay. The arrows move the marked day (a month's edge turns the page), Space or Enter
// picks it, as does a click; Esc or "Cancel" picks nothing. Asked to open before its item
// is in a window (a page still being built), it opens once the item gets one.
Popup {
    id: picker
    objectName: "analyticsDatePicker"
    // YYYY-MM-DD.
    property string firstDay: "2020-01-01"
    property string lastDay: ""
    // "start" or "end": which end of the range the picked day goes to.
    property string which: "start"
    property date shownMonth: new Date()
    property string cursor: ""
    // Asked to open and not yet closed; shown while its item is in a window.
    property bool wanted: false
    readonly property bool inWindow: parent !== null && parent.Window.window !== null
    signal picked(string which, string day)

    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 384) - 24)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: { RefreshScopes.modalOpened(picker.contentItem); grid.forceActiveFocus() }
    onClosed: { wanted = false; RefreshScopes.modalClosed(picker.contentItem) }
    onInWindowChanged: if (wanted && inWindow && !opened) open()

    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    // end: "start" or "end"; day: the chip's date, YYYY-MM-DD.
    function openFor(end, day) {
        which = end
        cursor = day
        const d = new Date(day + "T00:00:00")
        shownMonth = new Date(d.getFullYear(), d.getMonth(), 1)
        wanted = true
        if (inWindow) open()
    }
    function allowed(day) { return day >= firstDay && day <= lastDay }
    function choose(day) {
        if (!allowed(day)) return
        close()
        picked(which, day)
    }
    function moveCursor(days) {
        const base = new Date(cursor + "T00:00:00")
        const next = new Date(base.getFullYear(), base.getMonth(), base.getDate() + days)
        if (!allowed(iso(next))) return
        cursor = iso(next)
        shownMonth = new Date(next.getFullYear(), next.getMonth(), 1)
    }
    function shiftMonth(step) {
        const m = new Date(shownMonth.getFullYear(), shownMonth.getMonth() + step, 1)
        if (iso(new Date(m.getFullYear(), m.getMonth() + 1, 0)) < firstDay) return
        if (iso(m) > lastDay) return
        shownMonth = m
    }

    background: Rectangle { radius: 16; color: Theme.colors.surface; border.color: Theme.colors.border }
    T.Overlay.modal: Rectangle { color: Kit.alpha(Theme.scheme.scrim, 0.45) }

    contentItem: ColumnLayout {
        spacing: 10
        KitText {
            text: picker.which === "start" ? "From" : "To"
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        RowLayout {
            Layout.fillWidth: true
            KitIconButton {
                objectName: "previousMonth"
                iconName: "arrow_back"
                tooltip: "Previous month"
                focusPolicy: Qt.StrongFocus
                onTapped: picker.shiftMonth(-1)
            }
            KitText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale("en_GB").standaloneMonthName(picker.shownMonth.getMonth()) + " " + picker.shownMonth.getFullYear()
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            KitIconButton {
                objectName: "nextMonth"
                iconName: "arrow_forward"
                tooltip: "Next month"
                focusPolicy: Qt.StrongFocus
                onTapped: picker.shiftMonth(1)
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
            // Six weeks of days 36 high: the layout is told, as it cannot read the height
            // of days not yet made.
            Layout.preferredHeight: 6 * 36 + 5 * spacing
            spacing: 4
            locale: Qt.locale("en_GB")
            month: picker.shownMonth.getMonth()
            year: picker.shownMonth.getFullYear()
            focus: true
            Keys.onLeftPressed: picker.moveCursor(-1)
            Keys.onRightPressed: picker.moveCursor(1)
            Keys.onUpPressed: picker.moveCursor(-7)
            Keys.onDownPressed: picker.moveCursor(7)
            Keys.onSpacePressed: picker.choose(picker.cursor)
            Keys.onReturnPressed: picker.choose(picker.cursor)
            Keys.onEnterPressed: picker.choose(picker.cursor)
            onClicked: (date) => picker.choose(picker.iso(date))
            delegate: Rectangle {
                required property var model
                readonly property string day: picker.iso(model.date)
                readonly property bool allowed: picker.allowed(day)
                readonly property bool chosen: day === picker.cursor
                implicitHeight: 36
                radius: 18
                opacity: model.month === grid.month ? 1 : 0.35
                color: chosen ? Theme.colors.brand : "transparent"
                border.width: grid.activeFocus && chosen ? 2 : 0
                border.color: Theme.colors.textPrimary
                KitText {
                    anchors.centerIn: parent
                    text: model.day
                    color: !allowed ? Theme.colors.textMuted : chosen ? Theme.colors.onBrand : Theme.colors.textPrimary
                    font.strikeout: !allowed
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            KitTextButton {
                objectName: "cancelDate"
                label: "Cancel"
                minimumHeight: 40
                focusPolicy: Qt.StrongFocus
                onTapped: picker.close()
            }
            KitTextButton {
                objectName: "chooseDate"
                label: "OK"
                minimumHeight: 40
                focusPolicy: Qt.StrongFocus
                onTapped: picker.choose(picker.cursor)
            }
        }
    }
}
