import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design

// The wide signed-out page: the brand panel on the left half, the form card on the right.
AuthBackground {
    id: layout
    property string headline
    property string subline
    property Component form
    property real maxFormWidth: 460
    objectName: "desktopAuthLayout"

    RowLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentWidth: availableWidth
            Item {
                width: parent.width
                implicitHeight: Math.max(panel.implicitHeight, layout.height - 64)
                AuthBrandPanel {
                    id: panel
                    anchors.centerIn: parent
                    width: Math.min(520, parent.width)
                    headline: layout.headline
                    subline: layout.subline
                }
            }
        }
        ScrollView {
            objectName: "authFormScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentWidth: availableWidth
            Item {
                width: parent.width
                implicitHeight: Math.max(card.implicitHeight, layout.height - 64)
                AuthFormCard {
                    id: card
                    objectName: "authFormCard"
                    anchors.centerIn: parent
                    width: Math.min(layout.maxFormWidth, parent.width)
                    horizontalPadding: 32
                    verticalPadding: 36
                    Loader {
                        width: parent.width
                        focus: true
                        sourceComponent: layout.form
                    }
                }
            }
        }
    }
}
