import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// A filled field that opens a menu of texts under it, with a search box at the top that
// narrows the list to the texts containing what is typed. `value` is shown ("" shows
// `hint` in the hint colour); `chosen(text)` reports a choice.
ColumnLayout {
    id: picker
    property string label
    property string iconName: "map"
    property string searchLabel: qsTr("Search")
    property string hint: ""
    property var options: []
    property string value: ""
    readonly property alias opened: menu.visible
    signal chosen(string text)

    function open() { menu.open() }

    spacing: 4
    KitText {
        text: picker.label
        textStyle: Theme.data.input.label
        color: field.activeFocus || menu.visible ? Theme.colors.brand : Theme.colors.textSecondary
    }
    AbstractButton {
        id: field
        objectName: "pickerField"
        Layout.fillWidth: true
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus
        Accessible.name: picker.label + (picker.value !== "" ? ": " + picker.value : "")
        onClicked: menu.open()
        Keys.onSpacePressed: menu.open()
        Keys.onReturnPressed: menu.open()
        Keys.onEnterPressed: menu.open()
        background: Rectangle {
            radius: 10
            color: Theme.data.input.filled ? Theme.data.input.fill : Kit.alpha(Theme.colors.surfaceMuted, 0.30)
            border.width: field.activeFocus ? 1.5 : 1
            border.color: field.activeFocus ? Theme.colors.brand : Theme.colors.border
        }
        contentItem: RowLayout {
            spacing: 8
            Item { implicitWidth: 8 }
            PazunoIcon { name: picker.iconName; size: 20; color: Theme.colors.textMuted }
            // In the font of the other fields' text, so the values line up.
            KitText {
                objectName: "pickerValue"
                Layout.fillWidth: true
                Layout.leftMargin: 4  // where a text field's text starts
                text: picker.value !== "" ? picker.value : picker.hint
                font.family: Theme.text.bodyLarge.family
                size: Theme.text.bodyLarge.size
                weight: Theme.text.bodyLarge.weight
                lineHeight: 1.0
                color: picker.value !== "" ? Theme.colors.textPrimary : Theme.colors.textMuted
                elide: Text.ElideRight
            }
            PazunoIcon {
                Layout.rightMargin: 12
                name: "expand_more"
                size: 20
                color: Theme.colors.textSecondary
            }
        }
    }

    Popup {
        id: menu
        objectName: "pickerMenu"
        y: field.y + field.height + 4
        width: field.width
        height: Math.min(350, implicitHeight)
        padding: 8
        focus: true
        onOpened: { search.text = ""; search.forceActiveFocus() }
        onClosed: field.forceActiveFocus()
        background: Rectangle { color: Theme.colors.surface; border.color: Theme.colors.border; radius: 10 }
        contentItem: ColumnLayout {
            spacing: 8
            TextField {
                id: search
                objectName: "pickerSearch"
                Layout.fillWidth: true
                placeholderText: picker.searchLabel
                placeholderTextColor: Theme.colors.textMuted
                color: Theme.colors.textPrimary
                font.family: Theme.text.bodyMedium.family
                font.pixelSize: Theme.text.bodyMedium.size
                leftPadding: 36
                background: Rectangle {
                    radius: 8
                    color: Kit.alpha(Theme.colors.surfaceMuted, 0.30)
                    border.color: search.activeFocus ? Theme.colors.brand : Theme.colors.border
                    PazunoIcon { x: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18; color: Theme.colors.textMuted }
                }
                Keys.onDownPressed: { list.forceActiveFocus(); list.currentIndex = 0 }
                onAccepted: if (list.count > 0) picker.choose(list.model[0])
            }
            ListView {
                id: list
                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 350 - 16 - 8 - search.height)
                clip: true
                keyNavigationEnabled: true
                model: picker.options.filter(o => o.toLowerCase().indexOf(search.text.trim().toLowerCase()) >= 0)
                Keys.onReturnPressed: if (currentIndex >= 0) picker.choose(model[currentIndex])
                Keys.onEnterPressed: if (currentIndex >= 0) picker.choose(model[currentIndex])
                delegate: ItemDelegate {
                    required property int index
                    required property string modelData
                    objectName: "option_" + modelData
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem && list.activeFocus
                    onClicked: picker.choose(modelData)
                    contentItem: KitText { text: modelData; textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary; elide: Text.ElideRight }
                    background: Rectangle { color: highlighted || hovered ? Theme.colors.surfaceMuted : "transparent"; radius: 6 }
                }
            }
        }
    }

    function choose(text) {
        menu.close()
        picker.chosen(text)
    }
}
