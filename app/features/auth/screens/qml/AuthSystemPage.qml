import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design

// The shared layout of the app-lock, error, maintenance and connection-error pages:
// the brand header above a card with an icon, a title, a message, an optional
// reassurance note and one action. The pages leave only by their action: back is refused.
AuthBackground {
    id: page
    property Component icon
    property string title
    property string message
    property string note: ""
    property string actionLabel
    property string actionIcon: ""
    signal action()

    ScrollView {
        id: systemScroll
        // The kit's bar, beside the content, while there is more to see.
        ScrollBar.vertical: KitScrollBar {
            parent: systemScroll
            x: systemScroll.mirrored ? 0 : systemScroll.width - width
            y: systemScroll.topPadding
            height: systemScroll.availableHeight
        }
        anchors.fill: parent
        contentWidth: availableWidth
        Item {
            width: parent.width
            implicitHeight: Math.max(column.implicitHeight + 32, page.height)
            ColumnLayout {
                id: column
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(16, (parent.height - implicitHeight) / 2)
                width: Math.min(460, parent.width - 32)
                spacing: 16
                AuthBrandHeader { Layout.fillWidth: true }
                AuthFormCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        Loader { Layout.alignment: Qt.AlignHCenter; sourceComponent: page.icon }
                        Item { implicitHeight: 24 }
                        KitText {
                            objectName: "systemTitle"
                            Layout.fillWidth: true
                            text: page.title
                            textStyle: Theme.text.headlineSmall
                            font.family: Theme.headingFamily
                            weight: Font.ExtraBold
                            color: Theme.colors.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Item { implicitHeight: 10 }
                        KitText {
                            objectName: "systemMessage"
                            Layout.fillWidth: true
                            text: page.message
                            textStyle: Theme.text.bodyMedium
                            color: Theme.colors.textSecondary
                            lineHeight: 1.5
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            visible: page.note !== ""
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            color: Theme.colors.successSoft
                            radius: Theme.ext.radiusSm
                            implicitHeight: noteRow.implicitHeight + 20
                            RowLayout {
                                id: noteRow
                                anchors.fill: parent
                                anchors.leftMargin: 12; anchors.rightMargin: 12
                                anchors.topMargin: 10; anchors.bottomMargin: 10
                                spacing: 8
                                PazunoIcon { name: "check_circle"; size: 18; color: Theme.colors.success }
                                KitText {
                                    objectName: "systemNote"
                                    Layout.fillWidth: true
                                    text: page.note
                                    textStyle: Theme.text.bodyMedium
                                    weight: Font.DemiBold
                                    color: Theme.colors.success
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        Item { implicitHeight: 24 }
                        PazunoButton {
                            objectName: "systemAction"
                            label: page.actionLabel
                            iconName: page.actionIcon
                            onTapped: page.action()
                        }
                    }
                }
            }
        }
    }
}
