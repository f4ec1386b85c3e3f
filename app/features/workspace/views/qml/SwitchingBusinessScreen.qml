import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Workspace

// "/business/switching": shown while the session moves to another business; the home
// of the new role replaces it. Back does nothing here.
FocusScope {
    id: screen
    objectName: "switchingBusinessScreen"
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: false
    readonly property string name: Workspaces.session ? Workspaces.session.switchingBusinessName : ""
    focus: true
    Keys.enabled: screen.shown
    Keys.onEscapePressed: (event) => event.accepted = true
    Keys.onBackPressed: (event) => event.accepted = true

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 20
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96; implicitHeight: 96
            ProgressArc { objectName: "switchingRing"; anchors.fill: parent; strokeWidth: 3 }
            PazunoMark {
                anchors.centerIn: parent
                size: 44
                Accessible.name: "Pazuno"
            }
        }
        KitText {
            objectName: "switchingTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: Theme.text.titleLarge
            color: Theme.colors.textPrimary
            text: screen.name.trim() !== "" ? qsTr("Switching to ") + screen.name + "…"
                                            : qsTr("Switching business…")
        }
        KitText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.textSecondary
            text: qsTr("Loading your inventory, sales and team.")
        }
    }
}
