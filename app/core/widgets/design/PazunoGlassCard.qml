import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The translucent card of notices and statistics: a soft fill over what lies behind
// (blurred, see `backdrop`), a faint outline and a shadow. Not a button and not announced.
Item {
    id: glass
    default property alias content: inner.data
    property real horizontalPadding: 16
    property real verticalPadding: 16
    property color fillColor: Theme.dark ? Kit.alpha(Theme.colors.textPrimary, 0.05)
                                         : Kit.alpha(Theme.colors.surface, 0.65)
    property color borderColor: Kit.alpha(Theme.colors.border, Theme.dark ? 0.30 : 0.50)
    // What lies behind the card when it stands over more than the plain page (a picture,
    // a list scrolling under it): blurred with the theme's glassBlur. Over the plain page
    // the fill alone shows what the blur of it would.
    property Item backdrop: null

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
    KitGlass {
        anchors.fill: parent
        source: glass.backdrop
        blur: Theme.ext.glassBlur
        radius: Theme.ext.radiusLg
        fill: glass.fillColor
        borderWidth: 1
        borderColor: glass.borderColor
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
