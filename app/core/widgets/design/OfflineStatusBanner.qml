import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The strip under the shell's top area that speaks only when there is something to
// say: offline, items waiting or failed, or sales paused by the offline lease.
Rectangle {
    id: banner
    property SyncIndicatorState indicators: SyncIndicatorState {}

    visible: indicators.bannerVisible
    implicitWidth: 320
    implicitHeight: visible ? row.implicitHeight + 28 : 0
    color: Theme.colors.surface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width; height: 1
        color: Theme.colors.border
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.topMargin: 14; anchors.bottomMargin: 14
        spacing: 0
        PazunoSyncChip {
            objectName: "bannerChip"
            syncState: banner.indicators.bannerChipState
            label: banner.indicators.bannerChipLabel
        }
        Item { implicitWidth: 12 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText {
                objectName: "bannerTitle"
                Layout.fillWidth: true
                text: banner.indicators.bannerTitle
                textStyle: Theme.text.bodyMedium
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
            }
            KitText {
                objectName: "bannerDetail"
                visible: text !== ""
                Layout.fillWidth: true
                text: banner.indicators.bannerDetail
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            KitText {
                objectName: "bannerHours"
                visible: text !== ""
                Layout.fillWidth: true
                text: banner.indicators.bannerHoursLine
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                wrapMode: Text.Wrap
            }
        }
        Item { implicitWidth: 8; visible: syncNow.visible }
        KitTextButton {
            id: syncNow
            objectName: "bannerSyncNow"
            visible: banner.indicators.bannerSyncNow
            enabled: banner.indicators.bannerSyncNowEnabled
            label: Kit.tr("Sync now", "Daidaita yanzu")
            font.family: Theme.bodyFamily
            weight: Font.DemiBold
            minimumHeight: 36
            onTapped: banner.indicators.startManualSync()
        }
        Item { implicitWidth: 4; visible: review.visible }
        KitTextButton {
            id: review
            objectName: "bannerReview"
            visible: banner.indicators.bannerReview
            label: Kit.tr("Review", "Duba")
            weight: Font.DemiBold
            minimumHeight: 36
            onTapped: banner.indicators.openSyncIssues()
        }
    }
}
