import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One product of the narrow till: picture, name, category, unit chips, stock line,
// price per base unit and the "Add" chip; "Unavailable" and muted while out of stock
// (then it cannot be tapped). With a cart line (inCartLabel) the card has a brand
// border and the in-cart pill ("1.5 Packs") in place of "Add". Enter or Space opens
// it from the keyboard, like a tap.
FocusScope {
    id: card
    // A card map of TillState.products.
    required property var product
    property string inCartLabel: product.inCartLabel
    readonly property bool outOfStock: product.outOfStock
    readonly property bool inCart: inCartLabel !== "" && !outOfStock
    signal tapped()

    objectName: "productCard " + product.id
    implicitHeight: body.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: product.name

    function activate() { if (!card.outOfStock) card.tapped() }
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Keys.onSpacePressed: activate()

    PazunoCard {
        id: body
        width: parent.width
        implicitHeight: content.implicitHeight + 2 * padding
        padding: 12
        tappable: !card.outOfStock
        semanticsLabel: card.product.name
        backgroundColor: card.outOfStock ? Theme.colors.surfaceMuted : Theme.colors.surface
        borderColor: card.inCart ? Theme.colors.brand : Theme.colors.border
        onTapped: card.activate()
        RowLayout {
            id: content
            width: parent.width
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 52
                implicitHeight: 52
                radius: Theme.ext.radiusMd
                color: card.outOfStock ? Theme.colors.dangerSoft : Theme.colors.successSoft
                clip: true
                PazunoThumbnail {
                    anchors.fill: parent
                    visible: card.product.image !== ""
                    source: card.product.image
                    size: 52
                }
                PazunoIcon {
                    anchors.centerIn: parent
                    visible: card.product.image === ""
                    name: "inventory"
                    size: 24
                    color: card.outOfStock ? Theme.colors.danger : Theme.colors.brand
                }
            }
            ColumnLayout {
                // The rest of the card: the name gives way to the price.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: 96
                spacing: 4
                KitText {
                    objectName: "cardName"
                    Layout.fillWidth: true
                    text: card.product.name
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    Layout.fillWidth: true
                    visible: card.product.category !== ""
                    text: card.product.category
                    size: 12
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Flickable {
                    Layout.fillWidth: true
                    visible: card.product.unitChips.length > 0
                    implicitHeight: chipRow.implicitHeight
                    contentWidth: chipRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: chipRow
                        spacing: 6
                        Repeater {
                            model: card.product.unitChips
                            delegate: Rectangle {
                                required property var modelData
                                implicitWidth: chipText.implicitWidth + 12
                                implicitHeight: chipText.implicitHeight + 4
                                radius: Theme.ext.radiusPill
                                color: modelData.base ? Theme.colors.surfaceMuted : Theme.colors.successSoft
                                KitText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: modelData.label
                                    size: 11
                                    weight: modelData.base ? Font.DemiBold : Font.Bold
                                    color: modelData.base ? Theme.colors.textSecondary : Theme.colors.success
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Rectangle {
                        implicitWidth: 6
                        implicitHeight: 6
                        radius: 3
                        color: card.outOfStock ? Theme.colors.danger : Theme.colors.success
                    }
                    KitText {
                        objectName: "cardStock"
                        Layout.fillWidth: true
                        text: card.product.stockText
                        textStyle: Theme.text.bodySmall
                        weight: card.outOfStock ? Font.Bold : Font.Normal
                        color: card.outOfStock ? Theme.colors.danger : Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            ColumnLayout {
                id: figures
                // The price whole, up to what the name's room leaves; past that it is
                // drawn smaller, never cut.
                readonly property real room: Math.max(96, content.width - 52 - 2 * content.spacing - 96)
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: Math.min(implicitWidth, room)
                Layout.maximumWidth: room
                spacing: 2
                PazunoMoney {
                    objectName: "cardPrice"
                    visible: card.product.hasPrice === true
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    amount: card.product.price
                    font.weight: Font.DemiBold
                    fit: true
                }
                // A price the till may not charge: none shown, as the inventory shows it.
                KitText {
                    visible: card.product.hasPrice !== true
                    Layout.alignment: Qt.AlignRight
                    text: "—"
                    weight: Font.DemiBold
                    color: Theme.colors.textMuted
                }
                KitText {
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: Math.min(implicitWidth, content.width / 3)
                    horizontalAlignment: Text.AlignRight
                    text: "/ " + card.product.baseUnit
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item { implicitHeight: 4 }
                // The action chip, or the in-cart pill.
                Rectangle {
                    objectName: card.inCart ? "inCartPill" : "actionChip"
                    Layout.alignment: Qt.AlignRight
                    Layout.maximumWidth: card.inCart ? 130 : 1000
                    implicitWidth: chipContent.implicitWidth + 16
                    implicitHeight: chipContent.implicitHeight + 8
                    radius: Theme.ext.radiusPill
                    color: card.inCart ? Theme.colors.successSoft
                         : card.outOfStock ? Theme.colors.surfaceMuted : Theme.colors.brand
                    border.width: card.inCart ? 1 : 0
                    border.color: Theme.colors.brand
                    RowLayout {
                        id: chipContent
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 16)
                        spacing: 4
                        readonly property color fg: card.inCart ? Theme.colors.success
                                                  : card.outOfStock ? Theme.colors.textMuted : Theme.colors.onBrand
                        PazunoIcon {
                            name: card.inCart ? "check" : (card.outOfStock ? "block" : "add")
                            size: 14
                            color: chipContent.fg
                        }
                        KitText {
                            objectName: "chipLabel"
                            Layout.fillWidth: true
                            text: card.inCart ? card.inCartLabel
                                : card.outOfStock ? Kit.tr("Unavailable", "Babu shi") : Kit.tr("Add", "Ƙara")
                            textStyle: Theme.text.labelMedium
                            weight: Font.Bold
                            color: chipContent.fg
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
    KitFocusRing { shown: card.activeFocus; radius: Theme.ext.cardRadius }
}
