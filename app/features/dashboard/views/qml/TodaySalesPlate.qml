import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The headline plate "Today's sales": when the figures were updated, today's takings
// (hideable, with the eye toggle beside them), the count of sales and yesterday's figure
// when there is one. The whole plate is one button to the Sales tab; the toggle stays a
// control of its own.
Item {
    id: root
    objectName: "todaySalesPlate"
    required property var view
    readonly property bool wideWindow: (Window.window ? Window.window.width : width) >= 720
    signal opened()

    implicitWidth: 320
    implicitHeight: plate.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Kit.tr("Today's sales, open Sales", "Cinikan yau, buɗe Cinikai")
    Keys.onReturnPressed: root.opened()
    Keys.onEnterPressed: root.opened()
    Keys.onSpacePressed: root.opened()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.opened()
    }

    PazunoPlate {
        id: plate
        width: parent.width
        title: Kit.tr("Today's sales", "Cinikan yau")
        subtitle: root.view.updatedText === "" ? ""
                : Kit.tr("Updated ", "An sabunta ") + root.view.updatedText
        trailing: Component {
            PazunoIcon { name: "arrow_forward"; size: 22; color: Theme.colors.onPlate }
        }
        body: Component {
            ColumnLayout {
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    PazunoMoney {
                        objectName: "todayAmount"
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)  // whole pixels, as the layout gives them
                        amount: root.view.todayAmount
                        hideable: true
                        textStyle: Theme.text.displaySmall
                        font.pixelSize: root.wideWindow ? 40 : 34
                        font.weight: Font.DemiBold
                        color: Theme.colors.onPlate
                        ellipsize: false
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 16
                    }
                    AmountVisibilityToggle {
                        objectName: "todayVisibilityToggle"
                        Layout.alignment: Qt.AlignVCenter
                        iconColor: Theme.colors.onPlate
                    }
                    Item { Layout.fillWidth: true }
                }
                KitText {
                    objectName: "todayCountLine"
                    Layout.fillWidth: true
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textStyle: Theme.text.bodyMedium
                    color: Theme.colors.onPlateMuted
                    text: Kit.escape(root.view.todayCountText)
                          + (root.view.hasYesterday
                             ? Kit.escape(Kit.tr(" · Yesterday ", " · Jiya ")) + "<font face=\"" + Kit.escape(Theme.moneyFamily) + "\">"
                               + Kit.escape(Money.formatMaybeHidden(root.view.yesterdayAmount, Money.hidden)) + "</font>"
                             : "")
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: Theme.ext.cardRadius + 3
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.brand
        visible: root.activeFocus
    }
}
