import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// "Your referral code" on the dark plate: the code in large monospaced type (shrunk to fit
// when long) beside "Copy link", and the hint under them.
PazunoPlate {
    id: card
    objectName: "referralCodeCard"
    required property string code
    signal copyRequested()
    title: "Your referral code"
    trailing: Component { PazunoIcon { name: "share"; size: 22; color: Theme.colors.onPlate } }
    body: Component {
        ColumnLayout {
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    objectName: "referralCode"
                    Layout.fillWidth: true
                    text: card.code
                    font.family: Theme.moneyFamily
                    font.pixelSize: 30
                    font.weight: Font.DemiBold
                    font.letterSpacing: 3
                    color: Theme.colors.onPlate
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 14
                    elide: Text.ElideNone
                }
                AbstractButton {
                    id: copyButton
                    objectName: "copyLinkButton"
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.name: "Copy link"
                    padding: 12
                    implicitHeight: 44
                    implicitWidth: copyRow.implicitWidth + 28
                    onClicked: card.copyRequested()
                    Keys.onReturnPressed: card.copyRequested()
                    Keys.onEnterPressed: card.copyRequested()
                    background: Rectangle {
                        radius: Theme.ext.radiusMd
                        color: copyButton.down ? Qt.darker(Theme.colors.plateAccent, 1.1) : Theme.colors.plateAccent
                        KitFocusRing { shown: copyButton.visualFocus; radius: Theme.ext.radiusMd; inset: -3; border.color: Theme.colors.onPlate }
                    }
                    contentItem: Item {
                        Row {
                            id: copyRow
                            anchors.centerIn: parent
                            spacing: 8
                            PazunoIcon { name: "copy"; size: 18; color: Theme.colors.plate; anchors.verticalCenter: parent.verticalCenter }
                            KitText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Copy link"
                                textStyle: Theme.text.labelLarge
                                weight: Font.DemiBold
                                color: Theme.colors.plate
                            }
                        }
                    }
                }
            }
            KitText {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Invite other merchants with your code."
                textStyle: Theme.text.bodyMedium
                color: Theme.colors.onPlateMuted
            }
        }
    }
}
