import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The low-stock screens' own search (it filters the loaded list only).
PazunoTextField {
    id: search
    objectName: "lowStockSearch"
    required property var lowState
    // Its page is the one in front: Esc acts only then.
    property bool shown: true
    hint: Kit.tr("Search by name, SKU or category", "Nemi da suna, SKU ko rukuni")
    prefix: Component { PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted } }
    suffix: Component {
        KitIconButton {
            visible: search.text !== ""
            iconName: "close"
            iconSize: 16
            implicitWidth: 28; implicitHeight: 28
            onTapped: search.text = ""
        }
    }
    onTextChanged: lowState.searchText = text
    // Esc first clears a search that holds text.
    Shortcut {
        sequence: "Esc"
        enabled: search.shown && search.input.activeFocus && search.text !== ""
        onActivated: search.text = ""
    }
}
