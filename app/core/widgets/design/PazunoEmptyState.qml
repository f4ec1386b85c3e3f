import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The centred placeholder of an empty or failed list. The button exists only when
// there is an action label (given, or "Try again" for an error) and an action.
Flickable {
    id: state
    property string title: ""
    property string message
    property bool error: false
    property string icon: "inbox"
    property string actionLabel: ""
    property bool hasAction: false
    // A failed state's action tries again: its icon is the refresh arrow, not the "+".
    property string actionIcon: error ? "refresh" : "add"
    property bool compact: false
    signal action()

    readonly property string shownTitle: title !== "" ? title
        : (error ? Kit.tr("Couldn't load this", "Ba a iya loda wannan ba")
                 : Kit.tr("Nothing here yet", "Babu komai a nan tukuna"))
    readonly property string shownActionLabel: actionLabel !== "" ? actionLabel
        : (error && hasAction ? Kit.tr("Try again", "Sake gwadawa") : "")
    readonly property real outer: compact ? 16 : 24

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * outer
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * outer)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        width: state.width - 2 * state.outer
        x: state.outer
        y: Math.max(state.outer, (state.height - implicitHeight) / 2)
        spacing: 0
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            readonly property real discPadding: state.compact ? 16 : 24
            readonly property real iconSize: state.compact ? 40 : 64
            implicitWidth: iconSize + 2 * discPadding
            implicitHeight: implicitWidth
            radius: width / 2
            color: Theme.colors.surfaceMuted
            Accessible.name: state.shownTitle
            PazunoIcon {
                anchors.centerIn: parent
                name: state.icon
                size: parent.iconSize
                color: Theme.colors.brand
            }
        }
        Item { implicitHeight: state.compact ? 16 : 24 }
        KitText {
            objectName: "emptyTitle"
            Layout.fillWidth: true
            text: state.shownTitle
            textStyle: Theme.text.titleLarge
            weight: Font.Bold
            color: Theme.colors.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        // No message, no line for it: the action comes straight under the title.
        Item { visible: state.message !== ""; implicitHeight: 8 }
        KitText {
            visible: text !== ""
            Layout.fillWidth: true
            text: state.message
            textStyle: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            visible: button.visible
            implicitHeight: state.compact ? 20 : 32
        }
        PazunoButton {
            id: button
            objectName: "emptyAction"
            visible: state.shownActionLabel !== "" && state.hasAction
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            implicitWidth: 220
            label: state.shownActionLabel
            iconName: state.actionIcon
            buttonHeight: 48
            onTapped: state.action()
        }
    }
}
