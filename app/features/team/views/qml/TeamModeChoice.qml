import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The two-part choice of the add dialog: "New login" or "Existing account", the chosen
// part filled, without a check mark. Tab reaches each part; Space or Enter picks it.
Rectangle {
    id: choice
    property bool existing: false
    signal picked(bool existing)

    implicitHeight: 44
    radius: 10
    color: Theme.colors.surfaceMuted
    border.width: 1
    border.color: Theme.colors.border

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4
        Repeater {
            model: [{ label: "New login", existing: false, name: "newLoginChoice" },
                    { label: "Existing account", existing: true, name: "existingAccountChoice" }]
            AbstractButton {
                id: part
                required property var modelData
                readonly property bool chosen: choice.existing === modelData.existing
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                focusPolicy: Qt.StrongFocus
                checkable: false
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: chosen
                onClicked: choice.picked(modelData.existing)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                background: Rectangle {
                    radius: 8
                    color: part.chosen ? Theme.colors.surface : "transparent"
                    border.width: part.chosen ? 1 : 0
                    border.color: Theme.colors.border
                    KitFocusRing { shown: part.visualFocus; radius: 8 }
                }
                contentItem: KitText {
                    text: part.modelData.label
                    textStyle: Theme.text.labelLarge
                    weight: part.chosen ? Font.Bold : Font.Medium
                    color: part.chosen ? Theme.colors.brand : Theme.colors.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
