import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The narrow till's cart bar: absent with an empty cart; otherwise the "View cart"
// target (cart icon with the line count, the cart total) and the "Checkout" button,
// which is disabled while a sale is being recorded. bottomOffset is the extra room
// kept below it (100 in the shell, 48 when the till is pushed).
Item {
    id: bar
    required property var till
    property real bottomOffset: 100
    property real bottomInset: 0
    signal viewCart()
    signal checkout()
    function focusViewCart() { viewCartButton.forceActiveFocus() }

    objectName: "cartBar"
    visible: till.cartCount > 0
    implicitHeight: visible ? row.implicitHeight + 10 + bottomOffset + bottomInset : 0

    // The soft upward shadow and the surface with rounded top corners.
    Rectangle {
        anchors.fill: surface
        anchors.topMargin: -3
        radius: Theme.ext.radiusXl
        color: Kit.alpha(Theme.scheme.shadow, 0.08)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        anchors.bottomMargin: -Theme.ext.radiusXl
        radius: Theme.ext.radiusXl
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }
    MouseArea { anchors.fill: parent }  // taps on the bar never reach the list below

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        spacing: 12

        AbstractButton {
            id: viewCartButton
            objectName: "viewCartButton"
            Layout.fillWidth: true
            implicitHeight: Math.max(48, viewRow.implicitHeight + 8)
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: Kit.tr("View cart", "Duba kwando")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.viewCart()
            background: Rectangle {
                radius: Theme.ext.radiusMd
                color: Kit.alpha(Theme.colors.textPrimary, viewCartButton.down ? 0.08 : (viewCartButton.hovered ? 0.04 : 0))
                KitFocusRing { shown: viewCartButton.visualFocus; radius: Theme.ext.radiusMd }
            }
            contentItem: Item {
                RowLayout {
                    id: viewRow
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 12
                    Item {
                        implicitWidth: 34
                        implicitHeight: 34
                        PazunoIcon { anchors.centerIn: parent; name: "cart"; size: 26; color: Theme.colors.textPrimary }
                        Rectangle {
                            anchors.right: parent.right
                            anchors.top: parent.top
                            width: Math.max(18, badgeText.implicitWidth + 8)
                            height: 18
                            radius: 9
                            color: Theme.colors.brand
                            KitText {
                                id: badgeText
                                objectName: "cartBadge"
                                anchors.centerIn: parent
                                text: bar.till.cartCount
                                textStyle: Theme.text.labelSmall
                                weight: Font.Bold
                                color: Theme.colors.onBrand
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        PazunoMoney {
                            objectName: "barTotal"
                            Layout.fillWidth: true
                            amount: bar.till.cartTotal
                            fit: true
                            textStyle: Theme.text.titleMedium
                            font.weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }
                        RowLayout {
                            spacing: 2
                            KitText {
                                text: Kit.tr("View cart", "Duba kwando")
                                textStyle: Theme.text.labelMedium
                                weight: Font.DemiBold
                                color: Theme.colors.brand
                            }
                            PazunoIcon { name: "arrow_upward"; size: 14; color: Theme.colors.brand }
                        }
                    }
                }
            }
        }

        AbstractButton {
            id: checkoutButton
            objectName: "barCheckoutButton"
            implicitHeight: 48
            implicitWidth: checkoutRow.implicitWidth + 32
            enabled: !bar.till.isProcessingSale
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.name: Kit.tr("Checkout", "Kammala ciniki")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.checkout()
            background: Rectangle {
                radius: Theme.ext.radiusMd
                color: checkoutButton.enabled ? Theme.colors.brand : Theme.colors.surfaceMuted
                opacity: checkoutButton.down ? 0.85 : 1
                KitFocusRing { shown: checkoutButton.visualFocus; inset: -3; radius: Theme.ext.radiusMd + 3 }
            }
            contentItem: Item {
                RowLayout {
                    id: checkoutRow
                    anchors.centerIn: parent
                    spacing: 6
                    readonly property color fg: checkoutButton.enabled ? Theme.colors.onBrand : Theme.colors.textMuted
                    KitText {
                        text: Kit.tr("Checkout", "Kammala ciniki")
                        weight: Font.Bold
                        color: checkoutRow.fg
                    }
                    PazunoIcon { name: "arrow_forward"; size: 18; color: checkoutRow.fg }
                }
            }
        }
    }
}
