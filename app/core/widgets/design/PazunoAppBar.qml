import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The flat top bar of every secondary screen, 56 high. The connection badge is always
// its first action. A back button shows when no leading component is given, automatic
// back is on and the navigation can go back (`canGoBack`, set by the page's router).
Rectangle {
    id: bar
    property string title: ""
    property Component titleComponent: null
    property list<Component> actions
    property Component leading: null
    property bool centerTitle: true
    property bool automaticBack: true
    property bool canGoBack: false
    readonly property bool showsBack: leading === null && automaticBack && canGoBack
    signal backRequested()

    implicitWidth: 320
    implicitHeight: 56
    color: Theme.colors.surface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 8
        spacing: 8
        Loader {
            active: bar.leading !== null
            visible: active
            sourceComponent: bar.leading
        }
        KitIconButton {
            objectName: "backButton"
            visible: bar.showsBack
            iconName: "arrow_back"
            color: Theme.colors.textPrimary
            tooltip: Kit.tr("Back", "Koma baya")
            onTapped: bar.backRequested()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            KitText {
                visible: bar.titleComponent === null && bar.title !== ""
                anchors.verticalCenter: parent.verticalCenter
                x: bar.centerTitle ? (parent.width - width) / 2 : 8
                width: Math.min(implicitWidth, parent.width)
                text: bar.title
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            Loader {
                active: bar.titleComponent !== null
                anchors.verticalCenter: parent.verticalCenter
                x: bar.centerTitle ? (parent.width - width) / 2 : 8
                sourceComponent: bar.titleComponent
            }
        }
        NetworkBadge { objectName: "appBarBadge" }
        Repeater {
            model: bar.actions.length
            Loader { required property int index; sourceComponent: bar.actions[index] }
        }
    }
}
