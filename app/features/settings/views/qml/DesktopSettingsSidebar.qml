import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The wide hub's categories, 280 wide with a border on the right. The selected row is
// filled with the brand colour. From the keyboard the rows are Tab stops; Up and Down
// move between them, Enter or Space chooses the one with the focus.
Rectangle {
    id: sidebar
    property var items: []
    property string selected
    signal chosen(string id)

    color: Theme.colors.background
    implicitWidth: 280

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        anchors.rightMargin: 17
        spacing: 4
        Repeater {
            id: repeater
            model: sidebar.items
            delegate: Rectangle {
                id: item
                required property var modelData
                required property int index
                readonly property bool current: modelData.id === sidebar.selected
                objectName: "category_" + modelData.id
                width: column.width
                // Tall enough for a subtitle on two lines: nothing is cut at 280.
                height: Math.max(64, texts.implicitHeight + 20)
                radius: 14
                color: current ? Theme.colors.brand : (area.containsMouse ? Kit.alpha(Theme.colors.textPrimary, 0.04) : "transparent")
                Behavior on color { ColorAnimation { duration: 180 } }
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                Accessible.description: modelData.subtitle
                Keys.onPressed: (event) => {
                    const step = event.key === Qt.Key_Down ? 1 : (event.key === Qt.Key_Up ? -1 : 0)
                    if (step !== 0) {
                        const next = repeater.itemAt((item.index + step + repeater.count) % repeater.count)
                        if (next) next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                               || event.key === Qt.Key_Space) {
                        sidebar.chosen(item.modelData.id)
                        event.accepted = true
                    }
                }
                KitFocusRing { shown: item.activeFocus; inset: -3; radius: 17 }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 14
                    PazunoIcon {
                        name: item.modelData.icon
                        size: 22
                        color: item.current ? Theme.colors.onBrand : Theme.colors.brand
                    }
                    ColumnLayout {
                        id: texts
                        Layout.fillWidth: true
                        spacing: 2
                        KitText {
                            objectName: "categoryTitle"
                            Layout.fillWidth: true
                            text: item.modelData.title
                            textStyle: Theme.text.titleSmall
                            weight: Font.DemiBold
                            color: item.current ? Theme.colors.onBrand : Theme.colors.textPrimary
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                        KitText {
                            Layout.fillWidth: true
                            text: item.modelData.subtitle
                            textStyle: Theme.text.bodySmall
                            size: 12
                            lineHeight: 1.3
                            color: item.current ? Kit.alpha(Theme.colors.onBrand, 0.8) : Theme.colors.textMuted
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sidebar.chosen(item.modelData.id)
                }
            }
        }
    }
    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.colors.border
    }
}
