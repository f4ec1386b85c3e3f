import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The search bar above both history lists: the search field (the controller's search
// text) and, while a start date is set, the date-range chip whose tap clears both dates
// and reloads.
Rectangle {
    id: bar
    objectName: "salesSearchBar"
    required property var historyState
    readonly property alias field: search
    // Empties the field (and the search), as the clear button does.
    function clear() { search.text = ""; bar.historyState.searchText = "" }

    // The field is framed already: no second frame around it.
    implicitHeight: column.implicitHeight
    color: "transparent"
    border.width: 0

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 8
        PazunoTextField {
            id: search
            objectName: "searchField"
            Layout.fillWidth: true
            hint: Kit.tr("Search by customer, phone or status", "Nemi da abokin ciniki, waya ko matsayi")
            text: bar.historyState.searchText
            Accessible.name: Kit.tr("Search sales", "Nemi cinikai")
            prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
            suffix: Component {
                KitIconButton {
                    objectName: "clearSearch"
                    visible: search.text !== ""
                    iconName: "close"
                    iconSize: 16
                    tooltip: Kit.tr("Clear search", "Share nema")
                    implicitWidth: 28; implicitHeight: 28
                    onTapped: bar.clear()
                }
            }
            onEdited: (value) => bar.historyState.searchText = value
        }
        AbstractButton {
            id: chip
            objectName: "dateChip"
            visible: bar.historyState.hasDateFilter
            Layout.alignment: Qt.AlignLeft
            implicitHeight: 32
            implicitWidth: chipRow.implicitWidth + 20
            focusPolicy: Qt.StrongFocus
            Accessible.name: bar.historyState.dateChipText
            Keys.onReturnPressed: clicked()
            onClicked: bar.historyState.clearDates()
            background: Rectangle {
                radius: 8
                color: Kit.alpha(Theme.colors.brand, 0.14)
                border.width: chip.visualFocus ? 2 : 1
                border.color: Theme.colors.brand
            }
            contentItem: Item {
                implicitWidth: chipRow.implicitWidth
                RowLayout {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    PazunoIcon { name: "calendar"; size: 16; color: Theme.colors.brand }
                    KitText {
                        objectName: "dateChipText"
                        text: bar.historyState.dateChipText
                        textStyle: Theme.text.labelMedium
                        color: Theme.colors.textPrimary
                    }
                    PazunoIcon { name: "close"; size: 14; color: Theme.colors.textSecondary }
                }
            }
        }
    }
}
