import QtQuick
import Pazuno.Design
import Pazuno.Navigation
import Pazuno.Kit

// The narrow shell's floating bottom bar: one entry per tab sharing the width, the
// chosen one in a brand-tinted pill. 68 high, 16 from the window's edges, on glass over
// the page it floats above.
// From the keyboard the entries are one Tab stop (the chosen one): Left and Right move
// between them, Enter or Space opens the one with the focus.
Item {
    id: bar
    objectName: "shellBottomBar"
    property var menu: []
    property int highlighted: 0
    // The branch the bar floats over: blurred (16) behind its fill.
    property Item backdrop: null
    signal chosen(int index)

    KitGlass {
        anchors.fill: parent
        source: bar.backdrop
        blur: 16
        radius: Theme.ext.radiusXl
        fill: Kit.alpha(Theme.colors.surface, Theme.dark ? 0.82 : 0.88)
        borderWidth: 1
        borderColor: Theme.colors.border
    }

    Row {
        anchors.fill: parent
        anchors.margins: 6
        Repeater {
            id: repeater
            model: bar.menu
            delegate: Item {
                id: entry
                required property int index
                required property var modelData
                readonly property bool selected: index === bar.highlighted
                objectName: "barItem_" + modelData.labelKey
                width: (bar.width - 12) / Math.max(1, bar.menu.length)
                height: bar.height - 12
                activeFocusOnTab: selected
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Keys.onPressed: (event) => {
                    const step = event.key === Qt.Key_Right ? 1 : (event.key === Qt.Key_Left ? -1 : 0)
                    if (step !== 0) {
                        const count = repeater.count
                        const next = repeater.itemAt((entry.index + step + count) % count)
                        if (next) next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                               || event.key === Qt.Key_Space) {
                        bar.chosen(entry.index)
                        // A tab chosen from the keyboard keeps the keyboard, as a tab strip
                        // does: the page opened (and its own first field) must not take it.
                        entry.forceActiveFocus(Qt.TabFocusReason)
                        Qt.callLater(() => entry.forceActiveFocus(Qt.TabFocusReason))
                        event.accepted = true
                    }
                }
                KitFocusRing {
                    shown: entry.activeFocus
                    radius: Theme.ext.radiusLg
                }
                Rectangle {
                    id: pill
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    width: 22 + 32
                    height: 22 + 12
                    radius: Theme.ext.radiusPill
                    color: entry.selected ? Kit.alpha(Theme.colors.brand, 0.14) : "transparent"
                    Behavior on color { ColorAnimation { duration: 200 } }
                    PazunoIcon {
                        anchors.centerIn: parent
                        name: entry.modelData.iconAsset.replace("assets/", "").replace(".svg", "")
                        size: 22
                        color: entry.selected ? Theme.colors.brand : Theme.colors.textMuted
                    }
                }
                KitText {
                    anchors.top: pill.bottom
                    anchors.topMargin: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 4)
                    elide: Text.ElideRight
                    text: entry.modelData.label
                    textStyle: Theme.text.labelSmall
                    weight: entry.selected ? Font.Bold : Font.Medium
                    color: entry.selected ? Theme.colors.brand : Theme.colors.textMuted
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.chosen(entry.index)
                }
            }
        }
    }
}
