import QtQuick
import Pazuno.Design
import Pazuno.Sales

// A sale's sync chip: "Synced", "Sync failed" or "Not synced yet". sale: its JSON form.
PazunoSyncChip {
    property var sale: ({})
    readonly property var view: SaleDisplay.syncChip(sale)
    objectName: "saleSyncChip"
    syncState: view.state
    label: view.label
}
