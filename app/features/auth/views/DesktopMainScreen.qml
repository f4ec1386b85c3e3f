import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The wide shell's navigation rail: the lockup and the connection badge on top, one
// destination per tab (labels beside the icons from 1200 logical pixels), the Menu
// button at the bottom that opens the drawer, and a 1-pixel divider on its right.
// From the keyboard the destinations are one Tab stop (the chosen one): Up and Down move
// between them, Enter or Space opens the one with the focus.
Rectangle {
    id: rail
    objectName: "shellRail"
    property bool extended: false
    property var menu: []
    property int highlighted: 0
    signal chosen(int index)
    signal menuRequested()

    width: (extended ? 220 : 80) + 1
    color: Theme.colors.background

    Column {
        id: top
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: divider.left
        anchors.leftMargin: rail.extended ? 16 : 0
        spacing: 8
        ShellLockup {
            anchors.horizontalCenter: rail.extended ? undefined : parent.horizontalCenter
            showWordmark: rail.extended
            size: rail.extended ? 36 : 32
        }
        NetworkBadge {
            anchors.horizontalCenter: rail.extended ? undefined : parent.horizontalCenter
            compact: !rail.extended
            leftPadding: rail.extended ? 4 : 6
        }
    }

    Column {
        id: destinations
        anchors.top: top.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: divider.left
        spacing: 4
        Repeater {
            id: repeater
            model: rail.menu
            delegate: Item {
                id: destination
                required property int index
                required property var modelData
                readonly property bool selected: index === rail.highlighted
                objectName: "railItem_" + modelData.labelKey
                width: destinations.width
                height: rail.extended ? 48 : 64
                activeFocusOnTab: selected
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Keys.onPressed: (event) => {
                    const step = event.key === Qt.Key_Down ? 1 : (event.key === Qt.Key_Up ? -1 : 0)
                    if (step !== 0) {
                        const count = repeater.count
                        const next = repeater.itemAt((destination.index + step + count) % count)
                        if (next) next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                               || event.key === Qt.Key_Space) {
                        rail.chosen(destination.index)
                        // A tab chosen from the keyboard keeps the keyboard, as a tab strip
                        // does: the page opened (and its own first field) must not take it.
                        destination.forceActiveFocus(Qt.TabFocusReason)
                        Qt.callLater(() => destination.forceActiveFocus(Qt.TabFocusReason))
                        event.accepted = true
                    }
                }
                Rectangle {
                    id: pill
                    anchors.centerIn: rail.extended ? undefined : icon
                    anchors.verticalCenter: parent.verticalCenter
                    x: rail.extended ? 12 : 0
                    width: rail.extended ? parent.width - 24 : 56
                    height: rail.extended ? 40 : 32
                    radius: Theme.ext.radiusPill
                    color: destination.selected ? Kit.alpha(Theme.colors.brand, 0.14) : "transparent"
                    KitFocusRing {
                        shown: destination.activeFocus
                        inset: -3
                        radius: Theme.ext.radiusPill
                    }
                }
                PazunoIcon {
                    id: icon
                    x: rail.extended ? 28 : (parent.width - width) / 2
                    y: rail.extended ? (parent.height - height) / 2 : 10
                    name: modelData.iconAsset.replace("assets/", "").replace(".svg", "")
                    size: 22
                    color: destination.selected ? Theme.colors.brand : Theme.colors.textMuted
                }
                KitText {
                    x: rail.extended ? icon.x + icon.width + 14 : (parent.width - width) / 2
                    y: rail.extended ? (parent.height - height) / 2 : icon.y + icon.height + 6
                    visible: rail.extended
                    text: modelData.label
                    textStyle: Theme.text.labelLarge
                    weight: destination.selected ? Font.Bold : Font.Medium
                    color: destination.selected ? Theme.colors.brand : Theme.colors.textSecondary
                }
                KitToolTip { id: kitToolTip; wanted: !destination.selected && area.containsMouse; text: modelData.label }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: rail.chosen(destination.index)
                }
            }
        }
    }

    KitIconButton {
        objectName: "railMenuButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: rail.extended ? undefined : destinations.horizontalCenter
        x: rail.extended ? 16 : 0
        iconName: "menu"
        color: Theme.colors.textSecondary
        tooltip: "Menu"
        onTapped: rail.menuRequested()
    }

    Rectangle {
        id: divider
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.colors.border
    }
}
