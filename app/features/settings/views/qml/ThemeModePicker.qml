import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Settings

// "Light", "Dark" and "Match device" side by side: a framed miniature above each label.
// `mode` is ThemeService::Mode (0 light, 1 dark, 2 system); choosing emits `chosen`.
RowLayout {
    id: picker
    property int mode: 2
    // The miniatures' height, set rather than derived from their width: a height that
    // follows a width set by the layout reaches the card around it too late, and the card
    // stays at the height it had before.
    property real previewHeight: 120
    signal chosen(int mode)

    spacing: 12
    Repeater {
        model: [{ mode: 0, label: "Light", id: "themeLight" },
                { mode: 1, label: "Dark", id: "themeDark" },
                { mode: 2, label: "Match device", id: "themeSystem" }]
        delegate: AbstractButton {
            id: option
            required property var modelData
            readonly property bool selected: picker.mode === modelData.mode
            objectName: modelData.id
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            focusPolicy: Qt.StrongFocus
            checkable: false
            Accessible.role: Accessible.Button
            Accessible.name: modelData.label + " theme"
            Accessible.checked: selected
            onClicked: picker.chosen(modelData.mode)
            Keys.onReturnPressed: picker.chosen(modelData.mode)
            Keys.onEnterPressed: picker.chosen(modelData.mode)
            implicitHeight: column.implicitHeight
            background: KitFocusRing { shown: option.visualFocus; radius: 14 }
            contentItem: ColumnLayout {
                id: column
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: picker.previewHeight
                    radius: 14
                    color: "transparent"
                    border.width: option.selected ? 2 : 1
                    border.color: option.selected ? Theme.colors.brand : Theme.colors.border
                    Behavior on border.color { ColorAnimation { duration: 180 } }
                    Item {
                        id: frame
                        anchors.fill: parent
                        anchors.margins: 4
                        // One miniature, or for "Match device" the light one's left half
                        // beside the dark one's right half: each half is a miniature a
                        // corner wider, cut at the middle, so only the outer corners round.
                        readonly property bool split: option.modelData.mode === 2
                        readonly property real half: split ? width / 2 : width
                        Item {
                            width: frame.half
                            height: parent.height
                            clip: frame.split
                            ThemePreview {
                                width: frame.split ? frame.half + radius : frame.width
                                height: parent.height
                                radius: 11
                                colorSet: SettingsHub.previewColors(option.modelData.mode === 1)
                            }
                        }
                        Item {
                            visible: frame.split
                            x: frame.half
                            width: frame.half
                            height: parent.height
                            clip: true
                            ThemePreview {
                                x: -radius
                                width: frame.half + radius
                                height: parent.height
                                radius: 11
                                colorSet: SettingsHub.previewColors(true)
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 4
                    PazunoIcon {
                        visible: option.selected
                        name: "check_circle"
                        size: 16
                        color: Theme.colors.brand
                    }
                    KitText {
                        text: option.modelData.label
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        weight: option.selected ? Font.Bold : Font.Medium
                        color: option.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    }
                }
            }
        }
    }
}
