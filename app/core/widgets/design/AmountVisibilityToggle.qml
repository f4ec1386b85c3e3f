import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design

// The eye button that hides or shows hideable amounts. Takes no space when no
// amount-hiding service exists.
ToolButton {
    id: toggle

    property color iconColor: Theme.data.iconColor

    visible: Money.canHide
    width: visible ? implicitWidth : 0
    height: visible ? implicitHeight : 0
    padding: 6
    hoverEnabled: true
    KitToolTip { id: kitToolTip; wanted: hovered; text: Money.hidden ? "Show amounts" : "Hide amounts" }
    Accessible.name: kitToolTip.text
    onClicked: Money.toggle()

    contentItem: Item {
        implicitWidth: 20
        implicitHeight: 20

        // An outlined eye, crossed out while amounts are hidden.
        Canvas {
            id: eye
            anchors.fill: parent
            property bool crossed: Money.hidden
            property color stroke: toggle.iconColor
            onCrossedChanged: requestPaint()
            onStrokeChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = stroke
                ctx.lineWidth = 1.6
                ctx.beginPath()
                ctx.moveTo(2, 10)
                ctx.quadraticCurveTo(10, 2, 18, 10)
                ctx.quadraticCurveTo(10, 18, 2, 10)
                ctx.stroke()
                ctx.beginPath()
                ctx.arc(10, 10, 3, 0, 2 * Math.PI)
                ctx.stroke()
                if (crossed) {
                    ctx.beginPath()
                    ctx.moveTo(3, 17)
                    ctx.lineTo(17, 3)
                    ctx.stroke()
                }
            }
        }
    }
    background: Item {}
}
