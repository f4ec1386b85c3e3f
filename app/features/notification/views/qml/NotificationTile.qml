import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// One inbox row: the kind's icon square, the title (bold while unread) with its age and
// the unread dot, two lines of the message, and the kind's badge with the amount (always
// in full). A Tab stop; Enter or Space opens it like a tap.
FocusScope {
    id: tile
    // A row of NotificationController.rows (type "notification").
    property var notification: ({})
    property bool selected: false
    signal tapped()
    // The keyboard moved here: the list brings the row into view.
    signal focusArrived()

    readonly property bool unread: !notification.read
    implicitHeight: frame.height + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: notification.accessibleLabel || ""
    onActiveFocusChanged: if (activeFocus) focusArrived()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            tile.tapped()
            event.accepted = true
        }
    }

    // Fades in while sliding up by 5 % of its height.
    opacity: 0
    transform: Translate { id: slide; y: tile.height * 0.05 }
    Component.onCompleted: entrance.start()
    ParallelAnimation {
        id: entrance
        NumberAnimation { target: tile; property: "opacity"; to: 1; duration: 250 }
        NumberAnimation { target: slide; property: "y"; to: 0; duration: 250 }
    }

    Item {
        id: frame
        x: 16
        y: 4
        width: tile.width - 32
        height: card.implicitHeight

        PazunoCard {
            id: card
            objectName: "notificationCard"
            anchors.fill: parent
            padding: 14
            tappable: true
            semanticsLabel: tile.Accessible.name
            backgroundColor: tile.selected ? Kit.alpha(Theme.colors.brand, 0.08) : Theme.colors.surface
            borderColor: tile.selected ? Kit.alpha(Theme.colors.brand, 0.4) : Theme.colors.border
            onTapped: tile.tapped()

            RowLayout {
                width: frame.width - 2 * card.padding
                spacing: 12
                NotificationIconTile {
                    Layout.alignment: Qt.AlignTop
                    side: 40
                    tone: tile.notification.kindTone || "info"
                    icon: tile.notification.kindIcon || "bell"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        KitText {
                            objectName: "tileTitle"
                            Layout.fillWidth: true
                            text: tile.notification.title || ""
                            textStyle: Theme.text.titleSmall
                            weight: tile.unread ? Font.Bold : Font.Medium
                            color: tile.unread ? Theme.colors.textPrimary : Theme.colors.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitText {
                            objectName: "tileAge"
                            text: tile.notification.age || ""
                            textStyle: Theme.text.labelSmall
                            color: Theme.colors.textMuted
                        }
                        Rectangle {
                            objectName: "unreadDot"
                            visible: tile.unread
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 4
                            Layout.leftMargin: -2
                            implicitWidth: 8
                            implicitHeight: 8
                            radius: 4
                            color: Theme.colors.brand
                        }
                    }
                    KitText {
                        objectName: "tileBody"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: tile.notification.body || " "
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textSecondary
                        lineHeight: 1.4
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        spacing: 8
                        PazunoStatusBadge {
                            label: tile.notification.kindLabel || ""
                            tone: tile.notification.kindTone || "info"
                        }
                        Item { Layout.fillWidth: true }
                        PazunoMoney {
                            objectName: "tileAmount"
                            visible: tile.notification.hasAmount === true
                            Layout.maximumWidth: frame.width / 2
                            amount: tile.notification.amount || 0
                            hideable: false
                            textStyle: Theme.text.labelLarge
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: tile.unread ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        }
                    }
                }
            }
        }
        KitFocusRing {
            shown: tile.activeFocus
            radius: Theme.ext.cardRadius
        }
    }
}
