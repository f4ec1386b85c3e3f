import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design

// The narrow signed-out page: the brand header above the form card, one scrolling column.
AuthBackground {
    id: wrapper
    property Component form
    property real maxWidth: 460
    objectName: "mobileAuthWrapper"

    ScrollView {
        id: wrapperScroll
        // The kit's bar, beside the content, while there is more to see.
        ScrollBar.vertical: KitScrollBar {
            parent: wrapperScroll
            x: wrapperScroll.mirrored ? 0 : wrapperScroll.width - width
            y: wrapperScroll.topPadding
            height: wrapperScroll.availableHeight
        }
        anchors.fill: parent
        contentWidth: availableWidth
        Item {
            width: parent.width
            implicitHeight: Math.max(column.implicitHeight + 32, wrapper.height)
            ColumnLayout {
                id: column
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(16, (parent.height - implicitHeight) / 2)
                width: Math.min(wrapper.maxWidth, parent.width - 32)
                spacing: 16
                AuthBrandHeader { Layout.fillWidth: true }
                AuthFormCard {
                    Layout.fillWidth: true
                    Loader {
                        width: parent.width
                        focus: true
                        sourceComponent: wrapper.form
                    }
                }
            }
        }
    }
}
