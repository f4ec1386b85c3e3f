import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit

// One area of a member's access in the wide table: a small icon on a rounded square,
// in the success colours when allowed, muted at half opacity when not, with the tooltip
// "<area>: allowed" or "<area>: not allowed".
Rectangle {
    id: access
    property string area
    property bool allowed: false
    readonly property string description: area + ": " + (allowed ? "allowed" : "not allowed")

    implicitWidth: 24
    implicitHeight: 24
    radius: 6
    color: allowed ? Theme.colors.successSoft : Kit.alpha(Theme.colors.border, 0.5)
    Accessible.role: Accessible.StaticText
    Accessible.name: description

    PazunoIcon {
        anchors.centerIn: parent
        size: 14
        name: TeamAreas.icon(access.area)
        color: access.allowed ? Theme.colors.success : Theme.colors.textMuted
    }
    HoverHandler { id: hover }
    KitToolTip { id: kitToolTip; wanted: hover.hovered; text: description; delay: 400 }
}
