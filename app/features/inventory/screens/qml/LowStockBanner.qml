import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Inventory

// The banner over the wide inventory list: how many products run low, tapping it opens
// the low-stock screens. It takes no room while none runs low.
Item {
    id: banner
    objectName: "lowStockBanner"
    required property var listState
    readonly property bool shown: listState !== null && listState.lowStockCount > 0
    visible: shown
    implicitHeight: shown ? box.implicitHeight : 0
    implicitWidth: 320
    activeFocusOnTab: shown
    Accessible.role: Accessible.Button
    Accessible.name: listState ? listState.lowStockSummary : ""
    Keys.onReturnPressed: listState.openLowStock()
    Keys.onEnterPressed: listState.openLowStock()

    Rectangle {
        id: box
        width: parent.width
        implicitHeight: row.implicitHeight + 24
        radius: 12
        color: Theme.colors.warningSoft
        border.width: 1
        border.color: Kit.alpha(Theme.colors.warning, 0.35)
        FocusFrame { shown: banner.activeFocus }
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            PazunoIcon { name: "warning"; color: Theme.colors.warning; size: 22 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    Layout.fillWidth: true
                    objectName: "lowStockBannerText"
                    text: banner.listState ? banner.listState.lowStockSummary : ""
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                KitText {
                    Layout.fillWidth: true
                    text: Kit.tr("Restock soon to keep selling.",
                                 "Ku sake sayo kaya da wuri don ci gaba da sayarwa.")
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                }
            }
            PazunoIcon { name: "chevron_right"; color: Theme.colors.textSecondary; size: 20 }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: banner.listState.openLowStock()
        }
    }
}
