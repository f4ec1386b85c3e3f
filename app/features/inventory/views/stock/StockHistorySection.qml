import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The product's stock changes as the server reports them, newest first: placeholders
// while the first load runs, the entries (kept on screen while a refresh runs), or an
// empty state.
ColumnLayout {
    id: section
    property var controller
    readonly property var entries: controller ? controller.history : []
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        PazunoIcon { name: "receipt"; size: 20; color: Theme.colors.brand }
        KitText { text: qsTr("Stock history"); textStyle: Theme.text.titleMedium }
        PazunoStatusBadge {
            visible: section.entries.length > 0
            label: qsTr("%1 recorded").arg(section.entries.length)
            tone: "neutral"
        }
        Item { Layout.fillWidth: true }
        BusyIndicatorDot {
            visible: section.controller && section.controller.isLoadingHistory
        }
        KitIconButton {
            objectName: "refreshHistory"
            visible: !(section.controller && section.controller.isLoadingHistory)
            iconName: "refresh"
            tooltip: qsTr("Refresh history")
            onTapped: section.controller.refreshHistory()
        }
    }

    Repeater {
        model: section.controller && section.controller.isLoadingHistory && section.entries.length === 0 ? 3 : 0
        PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 80; cornerRadius: 12 }
    }

    PazunoEmptyState {
        Layout.fillWidth: true
        visible: section.entries.length === 0 && !(section.controller && section.controller.isLoadingHistory)
        compact: true
        icon: "inventory"
        title: qsTr("No stock changes yet")
        message: qsTr("Stock you add, remove or write off will show here.")
    }

    Repeater {
        model: section.entries
        PazunoCard {
            id: card
            required property var modelData
            Layout.fillWidth: true
            padding: 14
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    PazunoStatusBadge {
                        label: card.modelData.badge
                        tone: card.modelData.added ? "success" : "danger"
                    }
                    Item { Layout.fillWidth: true }
                    KitText {
                        text: card.modelData.date
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textMuted
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    KitText {
                        objectName: "historyChange"
                        Layout.fillWidth: true
                        text: card.modelData.change
                        font.family: "IBM Plex Mono"
                        weight: Font.DemiBold
                        elide: Text.ElideRight
                        color: card.modelData.added ? Theme.colors.success : Theme.colors.danger
                    }
                    Rectangle {
                        visible: card.modelData.movement !== ""
                        implicitWidth: movementText.implicitWidth + 16
                        implicitHeight: 24
                        radius: 12
                        color: Theme.colors.surfaceMuted
                        KitText {
                            id: movementText
                            objectName: "historyMovement"
                            anchors.centerIn: parent
                            text: card.modelData.movement
                            font.family: "IBM Plex Mono"
                            textStyle: Theme.text.labelSmall
                            color: Theme.colors.textSecondary
                        }
                    }
                }
                RowLayout {
                    visible: card.modelData.reason !== ""
                    Layout.fillWidth: true
                    spacing: 6
                    PazunoIcon { name: "invoices"; size: 16; color: Theme.colors.textMuted }
                    KitText {
                        Layout.fillWidth: true
                        text: card.modelData.reason
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.colors.textSecondary
                        textStyle: Theme.text.bodySmall
                    }
                }
                RowLayout {
                    visible: card.modelData.by !== ""
                    spacing: 6
                    PazunoIcon { name: "verified_user"; size: 16; color: Theme.colors.textMuted }
                    KitText {
                        text: card.modelData.by
                        color: Theme.colors.textMuted
                        textStyle: Theme.text.bodySmall
                    }
                }
            }
        }
    }
}
