import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The sync status sheet's content: heading, connection text and the first rows keep
// the values it was opened with; the review row, the last sync and the button follow
// the sync engine while it is open.
Item {
    id: content
    property SyncIndicatorState indicators: null
    property var opened: ({})
    property var sheet: null
    readonly property var view: indicators ? (indicators.badgeLabel, indicators.sheetFor(opened)) : ({})

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24; y: 24
        width: content.width - 48
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            KitText {
                Layout.fillWidth: true
                text: Kit.tr("Sync status", "Matsayin daidaitawa")
                textStyle: Theme.text.titleLarge
                font.family: Theme.headingFamily
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            PazunoSyncChip { syncState: content.view.chipState ?? 0; label: content.view.chipLabel ?? "" }
        }
        Item { implicitHeight: 16 }
        KitText {
            visible: content.view.online === true
            Layout.fillWidth: true
            text: Kit.tr("Connected. Your sales sync to Pazuno.", "An haɗa. Cinikinka na daidaita zuwa Pazuno.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
        }
        KitText {
            visible: content.view.online === false
            Layout.fillWidth: true
            text: Kit.tr("Sell without internet.", "Yi ciniki ba tare da intanet ba.")
            textStyle: Theme.text.bodyLarge
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 4; visible: content.view.online === false }
        KitText {
            visible: content.view.online === false
            Layout.fillWidth: true
            text: Kit.tr("Saved on this phone. It will sync when you're back online.",
                              "An ajiye a wannan wayar. Zai daidaita idan kun dawo kan layi.")
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 16 }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border }
        Item { implicitHeight: 8 }
        SheetRow {
            label: Kit.tr("Waiting to sync", "Suna jiran daidaitawa")
            value: content.view.waitingValue ?? ""
            valueColor: content.view.waitingHighlighted ? Theme.colors.brand : Theme.colors.textPrimary
        }
        Item { implicitHeight: 8 }
        SheetRow {
            label: Kit.tr("Time left to sell offline", "Lokacin da ya rage na ciniki ba tare da layi ba")
            value: content.view.hoursValue ?? ""
        }
        Item { implicitHeight: 8; visible: reviewRow.visible }
        SheetRow {
            id: reviewRow
            visible: (content.view.reviewValue ?? "") !== ""
            label: Kit.tr("Needs review", "Yana bukatar dubawa")
            value: content.view.reviewValue ?? ""
            valueColor: Theme.colors.danger
        }
        Item { implicitHeight: 12; visible: lastSync.visible }
        KitText {
            id: lastSync
            objectName: "lastSync"
            visible: text !== ""
            Layout.fillWidth: true
            text: content.view.lastSyncLine ?? ""
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textMuted
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 20 }
        PazunoButton {
            objectName: "sheetAction"
            Layout.fillWidth: true
            outlined: content.view.action === 1
            iconName: content.view.action === 0 ? "sync" : (content.view.action === 2 ? "sync_problem" : "")
            label: content.view.actionLabel ?? ""
            hasAction: content.view.actionEnabled !== false
            onTapped: {
                const action = content.view.action
                if (content.sheet) content.sheet.finish(undefined)
                if (action === 0) content.indicators.startManualSync()
                else if (action === 2) content.indicators.openSyncIssues()
            }
        }
    }

    component SheetRow: RowLayout {
        property string label
        property string value
        property color valueColor: Theme.colors.textPrimary
        Layout.fillWidth: true
        KitText { Layout.fillWidth: true; text: parent.label; textStyle: Theme.text.bodyMedium; color: Theme.colors.textSecondary; wrapMode: Text.Wrap }
        KitText { text: parent.value; textStyle: Theme.text.bodyMedium; weight: Font.DemiBold; color: parent.valueColor }
    }
}
