import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The search field and, below it, the status pills in a row that scrolls sideways. The
// field's text is the controller's search (the list follows each keystroke; the load
// waits until typing rests); "Clear search" empties it. A pill sets the status filter
// ("" for all); only one is selected at a time. Enter in the field hands the keyboard
// to the first debt listed.
ColumnLayout {
    id: filters
    required property DebtsController controller
    readonly property alias searchInput: search.input
    // Enter in the search field: the list's first debt takes the keyboard.
    signal searchSubmitted()
    // Tab on the last pill, before the keyboard moves on by itself: a handler that takes
    // the keyboard elsewhere accepts the event.
    signal tabbedPastPills(var event)
    spacing: 12

    // Empties the field (and so the search).
    function clearSearch() { filters.controller.searchQuery = "" }
    function focusLastPill() {
        const last = pillRepeater.itemAt(pillRepeater.count - 1)
        if (last) last.forceActiveFocus(Qt.BacktabFocusReason)
    }

    PazunoTextField {
        id: search
        objectName: "debtSearchField"
        Layout.fillWidth: true
        label: Kit.tr("Search", "Nema")
        hint: Kit.tr("Search by name or phone", "Nemi da suna ko lambar waya")
        text: filters.controller ? filters.controller.searchQuery : ""
        inputMethodHints: Qt.ImhNoPredictiveText
        prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.brand } }
        suffix: Component {
            KitIconButton {
                objectName: "clearSearchButton"
                visible: filters.controller !== null && filters.controller.searchQuery !== ""
                iconName: "close"
                iconSize: 16
                implicitWidth: 28; implicitHeight: 28
                tooltip: Kit.tr("Clear search", "Share nema")
                onTapped: filters.clearSearch()
            }
        }
        onEdited: (value) => filters.controller.searchQuery = value
        onSubmitted: filters.searchSubmitted()
    }

    Flickable {
        Layout.fillWidth: true
        implicitHeight: pills.implicitHeight
        contentWidth: pills.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: pills
            objectName: "statusPills"
            spacing: 8
            Repeater {
                id: pillRepeater
                model: DebtScreens.statusPills()
                DebtFilterPill {
                    required property var modelData
                    required property int index
                    objectName: "statusPill_" + (modelData.value === "" ? "all" : modelData.value)
                    label: modelData.label
                    selected: filters.controller !== null && filters.controller.statusFilter === modelData.value
                    onClicked: filters.controller.setStatusFilter(modelData.value)
                    Keys.onTabPressed: (event) => {
                        event.accepted = false
                        if (index === pillRepeater.count - 1 && !(event.modifiers & Qt.ShiftModifier))
                            filters.tabbedPastPills(event)
                    }
                }
            }
        }
    }
}
