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
    // The room after the last action: a page whose content stands further in sets its own
    // margin, so the last action ends where the content does.
    property real trailingMargin: 8
    readonly property bool showsBack: leading === null && automaticBack && canGoBack
    signal backRequested()

    implicitWidth: 320
    implicitHeight: 56
    color: Theme.colors.surface

    // The title's room: between what leads and what trails. A centred title is centred
    // in the bar, moved aside only as far as it must to stay clear of both; it never
    // runs under them (it is elided or clipped instead).
    readonly property real titleLeft: row.x + titleSpace.x
    readonly property real titleRight: titleLeft + titleSpace.width
    function titleX(w) {
        if (!centerTitle) return titleLeft + 8
        return Math.max(titleLeft, Math.min((width - w) / 2, titleRight - w))
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: bar.trailingMargin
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
            id: titleSpace
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        NetworkBadge { objectName: "appBarBadge" }
        Repeater {
            model: bar.actions.length
            Loader { required property int index; sourceComponent: bar.actions[index] }
        }
    }

    KitText {
        objectName: "appBarTitle"
        visible: bar.titleComponent === null && bar.title !== ""
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, bar.titleRight - bar.titleLeft - (bar.centerTitle ? 0 : 8)))
        x: bar.titleX(width)
        text: bar.title
        textStyle: Theme.text.titleMedium
        weight: Font.Bold
        color: Theme.colors.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        objectName: "appBarTitleSlot"
        visible: bar.titleComponent !== null
        clip: true
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(titleLoader.implicitWidth, bar.titleRight - bar.titleLeft - (bar.centerTitle ? 0 : 8)))
        height: Math.min(bar.height, titleLoader.implicitHeight)
        x: bar.titleX(width)
        Loader {
            id: titleLoader
            active: bar.titleComponent !== null
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: bar.titleComponent
        }
    }
}
