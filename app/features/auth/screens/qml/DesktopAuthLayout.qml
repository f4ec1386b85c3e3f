import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design

// The wide signed-out page: the brand panel on the left half, the form card on the right.
// Each half scrolls from the window's top edge to its bottom edge; the 32 of room above
// and below a half is inside what it scrolls, so a form taller than the window scrolls
// whole to the edge and no line of it is cut short above the window's bottom.
AuthBackground {
    id: layout
    property string headline
    property string subline
    property Component form
    property real maxFormWidth: 460
    objectName: "desktopAuthLayout"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        spacing: 32
        ScrollView {
            id: brandScroll
            // The kit's bar, beside the content, while there is more to see.
            ScrollBar.vertical: KitScrollBar {
                parent: brandScroll
                x: brandScroll.mirrored ? 0 : brandScroll.width - width
                y: brandScroll.topPadding
                height: brandScroll.availableHeight
            }
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentWidth: availableWidth
            Item {
                width: parent.width
                implicitHeight: Math.max(panel.implicitHeight + 64, layout.height)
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
            id: formScroll
            // The kit's bar, beside the content, while there is more to see.
            ScrollBar.vertical: KitScrollBar {
                parent: formScroll
                x: formScroll.mirrored ? 0 : formScroll.width - width
                y: formScroll.topPadding
                height: formScroll.availableHeight
            }
            objectName: "authFormScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentWidth: availableWidth
            Item {
                width: parent.width
                implicitHeight: Math.max(card.implicitHeight + 64, layout.height)
                AuthFormCard {
                    id: card
                    objectName: "authFormCard"
                    anchors.centerIn: parent
                    // Clear of the scroll bar at the area's edge (it is not drawn over the
                    // card's border).
                    width: Math.min(layout.maxFormWidth, parent.width - 24)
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
