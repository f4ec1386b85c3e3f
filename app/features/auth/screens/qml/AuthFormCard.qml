import QtQuick
import Pazuno.Design

// The surface card that holds a signed-out form; its content is one Tab group.
Rectangle {
    id: card
    default property alias content: holder.data
    property real horizontalPadding: 24
    property real verticalPadding: 28
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border
    radius: Theme.ext.cardRadius
    implicitHeight: holder.childrenRect.height + 2 * verticalPadding
    implicitWidth: 320
    FocusScope {
        id: holder
        focus: true
        x: card.horizontalPadding
        y: card.verticalPadding
        width: card.width - 2 * card.horizontalPadding
        height: childrenRect.height
    }
}
