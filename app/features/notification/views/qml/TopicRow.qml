import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Notification

// One topic: its icon badge (highlighted while on), name and description, and a spinner
// while its change is under way, a lock for an always-on topic, else the switch. The
// whole row (a Tab stop) flips the switch too.
FocusScope {
    id: row
    // {id, name, description, icon, on, pending, locked}
    property var topic: ({})
    signal toggleRequested()

    readonly property bool actionable: !topic.locked && !topic.pending
    implicitHeight: content.implicitHeight + 28
    activeFocusOnTab: topic.locked !== true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: topic.on === true
    Accessible.name: topic.name || ""
    Keys.onPressed: (event) => {
        if (!row.actionable) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            row.toggleRequested()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Kit.alpha(Theme.colors.textPrimary, area.containsMouse && row.actionable ? 0.03 : 0)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: row.actionable
        cursorShape: row.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.toggleRequested()
    }
    RowLayout {
        id: content
        x: 16
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: Theme.ext.radiusSm
            color: row.topic.on ? Kit.alpha(Theme.colors.brand, 0.14) : Theme.colors.surfaceMuted
            PazunoIcon {
                anchors.centerIn: parent
                name: row.topic.icon || "bell"
                size: 18
                color: row.topic.on ? Theme.colors.brand : Theme.colors.textMuted
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KitText {
                objectName: "topicName"
                Layout.fillWidth: true
                text: row.topic.name || ""
                weight: Font.DemiBold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                visible: (row.topic.description || "") !== ""
                Layout.fillWidth: true
                text: row.topic.description || ""
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Item {
            implicitWidth: 48
            implicitHeight: 28
            ProgressArc {
                objectName: "topicSpinner"
                visible: row.topic.pending === true
                anchors.centerIn: parent
                width: 24; height: 24
                strokeWidth: 2.5
            }
            PazunoIcon {
                objectName: "topicLock"
                visible: row.topic.locked === true
                anchors.centerIn: parent
                name: "lock"
                size: 20
                color: Theme.colors.textMuted
                HoverHandler { id: lockHover }
                KitToolTip { wanted: lockHover.hovered; text: "Always on" }
                Accessible.name: "Always on"
            }
            TopicSwitch {
                objectName: "topicSwitch"
                visible: !row.topic.locked && !row.topic.pending
                anchors.centerIn: parent
                on: row.topic.on === true
                // The row is the Tab stop; the switch follows it for the mouse.
                focusPolicy: Qt.NoFocus
                onToggled: row.toggleRequested()
            }
        }
    }
    KitFocusRing { shown: row.activeFocus; radius: Theme.ext.radiusSm; inset: 2 }
}
