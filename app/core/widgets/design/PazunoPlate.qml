import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The deep-green headline panel. Everything placed in it reads light on dark green
// in both themes: use `onPlate` / `onPlateMuted` (exposed here) for its content.
Rectangle {
    id: plate
    property string title
    property string subtitle: ""
    property Component trailing: null
    property Component body: null
    // The body takes the plate's remaining height (a plate with a fixed height whose
    // body places its content in it), instead of its own.
    property bool bodyFillsHeight: false
    property real padding: 20
    readonly property color foreground: Theme.colors.onPlate
    readonly property color mutedForeground: Theme.colors.onPlateMuted

    color: Theme.plateFill
    radius: Theme.ext.cardRadius
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: plate.padding
        // Down to the plate's bottom when the body takes the remaining height.
        height: plate.bodyFillsHeight ? plate.height - 2 * plate.padding : implicitHeight
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                KitText {
                    Layout.fillWidth: true
                    text: plate.title
                    textStyle: Theme.text.titleLarge
                    font.family: Theme.headingFamily
                    weight: Font.Bold
                    color: plate.foreground
                    wrapMode: Text.Wrap
                }
                KitText {
                    visible: plate.subtitle !== ""
                    Layout.fillWidth: true
                    text: plate.subtitle
                    textStyle: Theme.text.bodyMedium
                    color: plate.mutedForeground
                    wrapMode: Text.Wrap
                }
            }
            Loader {
                Layout.alignment: Qt.AlignTop
                active: plate.trailing !== null
                sourceComponent: plate.trailing
            }
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: plate.bodyFillsHeight
            active: plate.body !== null
            visible: active
            sourceComponent: plate.body
        }
    }
}
