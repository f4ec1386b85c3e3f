import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pazuno.Design
import Pazuno.Kit

// Two chips of equal width, "From" and "To", a small arrow between them. Each opens the
// date picker (1 January 2020 to today, starting on its own date); a picked day refetches
// with that end of the range. Nothing checks that the start lies before the end.
RowLayout {
    id: selector
    objectName: "analyticsDateSelector"
    required property var view
    spacing: 12

    AnalyticsDateChip {
        objectName: "fromChip"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        label: "From"
        dateText: selector.view.startText
        onClicked: picker.openFor("start", selector.view.startIso)
    }
    PazunoIcon { name: "arrow_forward"; size: 16; color: Theme.colors.textMuted }
    AnalyticsDateChip {
        objectName: "toChip"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        label: "To"
        dateText: selector.view.endText
        onClicked: picker.openFor("end", selector.view.endIso)
    }

    AnalyticsDatePicker {
        id: picker
        parent: T.Overlay.overlay
        firstDay: selector.view.firstSelectableDay()
        // Today, read again each time the picker opens.
        onAboutToShow: lastDay = selector.view.lastSelectableDay()
        onPicked: (which, day) => which === "start" ? selector.view.chooseStart(day)
                                                    : selector.view.chooseEnd(day)
    }
}
