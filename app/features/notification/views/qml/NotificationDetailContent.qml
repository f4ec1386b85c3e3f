import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// One notification in full, the same in the wide detail pane and the narrow sheet: the
// kind's icon and badges, the title, the full date, the amount (always in full), the
// message, the payload's details and the event reference.
Flickable {
    id: detail
    objectName: "notificationDetail"
    // A row of NotificationController.rows, or its selectedView.
    property var notification: ({})
    readonly property real readingWidth: width >= 1200 ? 960 : width >= 720 ? 800 : width >= 600 ? 640 : width
    readonly property bool unread: !notification.read

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 24 + 48
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: KitScrollBar {}

    Rectangle {
        width: detail.width
        height: Math.max(detail.height, detail.contentHeight)
        color: Theme.colors.background
    }

    ColumnLayout {
        id: column
        x: Math.max(24, (detail.width - width) / 2)
        y: 24
        width: Math.min(detail.readingWidth, detail.width) - 48
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            NotificationIconTile {
                side: 48
                tone: detail.notification.kindTone || "info"
                icon: detail.notification.kindIcon || "bell"
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                PazunoStatusBadge {
                    label: detail.notification.kindLabel || ""
                    tone: detail.notification.kindTone || "info"
                }
                PazunoStatusBadge {
                    objectName: "readBadge"
                    label: detail.unread ? "Unread" : "Read"
                    tone: detail.unread ? "info" : "neutral"
                }
            }
        }
        KitText {
            objectName: "detailTitle"
            Layout.fillWidth: true
            Layout.topMargin: 24
            text: detail.notification.title || "Notification"
            textStyle: Theme.text.headlineSmall
            weight: Font.Bold
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        RowLayout {
            Layout.topMargin: 8
            spacing: 6
            PazunoIcon { name: "schedule"; size: 14; color: Theme.colors.textMuted }
            KitText {
                objectName: "detailDate"
                text: detail.notification.fullDate || "Unknown date"
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
            }
        }
        PazunoMoney {
            objectName: "detailAmount"
            visible: detail.notification.hasAmount === true
            Layout.topMargin: 20
            Layout.fillWidth: true
            amount: detail.notification.amount || 0
            hideable: false
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            implicitHeight: 1
            color: Theme.colors.border
        }
        KitText {
            objectName: "detailBody"
            Layout.fillWidth: true
            text: detail.notification.detailBody || "No message."
            textStyle: Theme.text.bodyLarge
            lineHeight: 1.6
            color: Theme.colors.textPrimary
            wrapMode: Text.Wrap
        }
        Item {
            visible: detail.notification.hasPayload === true
            implicitHeight: 28
        }
        PazunoCard {
            objectName: "detailsCard"
            visible: detail.notification.hasPayload === true && detail.notification.details.length > 0
            Layout.fillWidth: true
            ColumnLayout {
                id: detailsColumn
                width: parent.width
                spacing: 0
                KitText {
                    text: "Details"
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: detail.notification.details || []
                    RowLayout {
                        required property var modelData
                        required property int index
                        objectName: "detailRow"
                        Layout.fillWidth: true
                        Layout.topMargin: index === 0 ? 12 : 0
                        Layout.bottomMargin: 10
                        spacing: 0
                        KitText {
                            objectName: "detailRowLabel"
                            Layout.preferredWidth: 120
                            Layout.alignment: Qt.AlignTop
                            text: modelData.label
                            textStyle: Theme.text.bodySmall
                            weight: Font.Medium
                            color: Theme.colors.textMuted
                            wrapMode: Text.Wrap
                        }
                        PazunoMoney {
                            visible: modelData.money
                            Layout.fillWidth: true
                            amount: modelData.amount
                            hideable: false
                            font.pixelSize: 13
                            color: Theme.colors.textPrimary
                        }
                        KitText {
                            objectName: "detailRowValue"
                            visible: !modelData.money
                            Layout.fillWidth: true
                            text: modelData.text
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textPrimary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
        PazunoCard {
            objectName: "referenceCard"
            visible: (detail.notification.eventId || "") !== ""
            Layout.fillWidth: true
            Layout.topMargin: 16
            RowLayout {
                id: referenceRow
                width: parent.width
                spacing: 0
                PazunoIcon { name: "tag"; size: 16; color: Theme.colors.textMuted }
                KitText {
                    Layout.leftMargin: 8
                    text: "Reference"
                    color: Theme.colors.textMuted
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "referenceText"
                    Layout.leftMargin: 12
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: detail.notification.eventId || ""
                    font.family: Theme.moneyFamily
                    font.pixelSize: 12
                    color: Theme.colors.textSecondary
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
