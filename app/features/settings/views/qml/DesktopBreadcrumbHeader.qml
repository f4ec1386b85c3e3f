import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// The header of every wide settings sub-page: a back button, the trail of crumbs (a crumb
// with a route goes there by name; the last one is the current page), then the title and
// the subtitle, on a band in the card colour with a bottom border.
Rectangle {
    id: header
    property string title
    property string subtitle
    // [{label, route}] from the root to the current page; the current one has no route.
    property var crumbs: []

    implicitHeight: column.implicitHeight + 40
    color: Theme.colors.surface
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.border
    }
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 12
        RowLayout {
            spacing: 8
            KitIconButton {
                objectName: "breadcrumbBack"
                iconName: "arrow_back"
                iconSize: 20
                tooltip: Kit.tr("Back", "Koma baya")
                implicitWidth: 36
                implicitHeight: 36
                onTapped: AppRouter.pop()
            }
            Repeater {
                model: header.crumbs
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    readonly property bool last: index === header.crumbs.length - 1
                    spacing: 8
                    PazunoIcon {
                        visible: index > 0
                        name: "chevron_right"
                        size: 16
                        color: Theme.colors.textMuted
                    }
                    KitTextButton {
                        visible: !!modelData.route && !last
                        objectName: "crumb_" + modelData.label
                        label: modelData.label
                        color: Theme.colors.textMuted
                        textStyle: Theme.text.labelMedium
                        weight: Font.Medium
                        onTapped: AppRouter.go(modelData.route, undefined)
                    }
                    KitText {
                        visible: !modelData.route || last
                        objectName: last ? "currentCrumb" : ""
                        text: modelData.label
                        textStyle: Theme.text.labelMedium
                        weight: last ? Font.Bold : Font.Medium
                        color: last ? Theme.colors.brand : Theme.colors.textMuted
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 4
            KitText {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: header.title
                textStyle: Theme.text.headlineSmall
                weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            KitText {
                Layout.fillWidth: true
                visible: text.length > 0  // no empty line under a title alone
                text: header.subtitle
                textStyle: Theme.text.bodyMedium
                color: Theme.colors.textMuted
                wrapMode: Text.WordWrap
            }
        }
    }
}
