import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The translucent card of notices and statistics: a soft fill over what lies behind,
// a faint outline and a shadow. Not a button and not announced.
Item {
    id: glass
    default property alias content: inner.data
    property real horizontalPadding: 16
    property real verticalPadding: 16
    property color fillColor: Theme.dark ? Kit.alpha(Theme.colors.textPrimary, 0.05)
                                         : Kit.alpha(Theme.colors.surface, 0.65)
    property color borderColor: Kit.alpha(Theme.colors.border, Theme.dark ? 0.30 : 0.50)

    implicitWidth: inner.childrenRect.width + 2 * horizontalPadding
    implicitHeight: inner.childrenRect.height + 2 * verticalPadding
    Accessible.role: Accessible.Pane

    // The shadow, 4 below the card.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: Theme.ext.radiusLg
        color: Kit.alpha(Theme.scheme.shadow, Theme.dark ? 0.25 : 0.05)
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.ext.radiusLg
        color: glass.fillColor
        border.width: 1
        border.color: glass.borderColor
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: glass.horizontalPadding
        anchors.rightMargin: glass.horizontalPadding
        anchors.topMargin: glass.verticalPadding
        anchors.bottomMargin: glass.verticalPadding
    }
}
