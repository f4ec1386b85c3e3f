import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The header's refresh button of a DesktopRefreshScope: a spinner while a refresh is
// running, else the refresh icon; nothing without a scope above it.
Item {
    id: button
    property color color: Theme.colors.textPrimary
    property real iconSize: 20
    property DesktopRefreshScope scope: null
    Component.onCompleted: scope = RefreshScopes.of(button)

    implicitWidth: scope ? 40 : 0
    implicitHeight: scope ? 40 : 0
    visible: scope !== null

    KitIconButton {
        objectName: "refreshButton"
        anchors.fill: parent
        iconName: "refresh"
        iconSize: button.iconSize
        color: button.color
        busy: button.scope ? button.scope.refreshing : false
        enabled: !busy
        tooltip: busy ? Kit.tr("Refreshing…", "Ana sabuntawa…")
                      : Kit.tr("Refresh (F5)", "Sabunta (F5)")
        onTapped: if (button.scope) button.scope.requestRefresh()
    }
}
