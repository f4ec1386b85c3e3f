import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The wide hub's header: the title and subtitle, the search box (every change is sent
// through `searchChanged`) and, 16 further right, the actions placed in it.
Rectangle {
    id: header
    property string title
    property string subtitle
    property alias searchText: search.text
    property alias searchField: search
    default property alias actions: actionRow.data
    signal searchChanged(string text)

    color: Theme.colors.background
    implicitHeight: row.implicitHeight + 40

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            KitText {
                objectName: "settingsTitle"
                Layout.fillWidth: true
                text: header.title
                textStyle: Theme.text.headlineSmall
                font.family: Theme.headingFamily
                weight: Font.Bold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            KitText {
                Layout.fillWidth: true
                text: header.subtitle
                textStyle: Theme.text.bodyMedium
                color: Theme.colors.textMuted
                elide: Text.ElideRight
            }
        }
        TextField {
            id: search
            objectName: "settingsSearch"
            Layout.preferredWidth: 260
            Layout.preferredHeight: 40
            leftPadding: 40
            rightPadding: 12
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: Kit.tr("Search settings...", "Nemi saituna...")
            placeholderTextColor: Theme.colors.textMuted
            color: Theme.colors.textPrimary
            font.family: Theme.text.bodyMedium.family
            font.pixelSize: Theme.text.bodyMedium.size
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: placeholderText
            onTextChanged: header.searchChanged(text)
            background: Rectangle {
                radius: 10
                color: Theme.colors.surface
                border.width: search.activeFocus ? 2 : 1
                border.color: search.activeFocus ? Theme.colors.brand : Theme.colors.border
                PazunoIcon {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 18
                    color: Theme.colors.textMuted
                }
            }
        }
        Row {
            id: actionRow
            spacing: 8
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.border
    }
}
