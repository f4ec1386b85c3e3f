import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// One product of the wide till's list: picture, name, category, unit chips, stock
// line, price per base unit and the "Add" or "Unavailable" pill. The whole row is the
// tap target, and while it has the keyboard focus Enter or Space does the same; out
// of stock it does nothing. `product` is a row map of TillState.
FocusScope {
    id: row
    required property var product
    readonly property bool outOfStock: product.outOfStock === true
    signal tapped()

    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: product.name
    Keys.onReturnPressed: if (!row.outOfStock) row.tapped()
    Keys.onEnterPressed: if (!row.outOfStock) row.tapped()
    Keys.onSpacePressed: if (!row.outOfStock) row.tapped()

    PazunoCard {
        id: card
        objectName: "productCard"
        anchors.left: parent.left
        anchors.right: parent.right
        padding: 12
        tappable: !row.outOfStock
        backgroundColor: row.outOfStock ? Theme.colors.surfaceMuted : Theme.colors.surface
        borderColor: row.activeFocus ? Theme.colors.brand : Theme.colors.border
        semanticsLabel: row.product.name
        onTapped: row.tapped()
        implicitHeight: content.implicitHeight + 24

        RowLayout {
            id: content
            // The name, the stock line and the category keep at least this much.
            readonly property real nameRoom: 120
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                Layout.alignment: Qt.AlignTop
                radius: Theme.ext.radiusMd
                color: row.outOfStock ? Theme.colors.dangerSoft : Theme.colors.successSoft
                clip: true
                PazunoIcon {
                    anchors.centerIn: parent
                    visible: row.product.image === "" || picture.status !== Image.Ready
                    name: "inventory"
                    size: 24
                    color: row.outOfStock ? Theme.colors.danger : Theme.colors.brand
                }
                Image {
                    id: picture
                    anchors.fill: parent
                    visible: row.product.image !== "" && status === Image.Ready
                    source: row.product.image
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 104
                    sourceSize.height: 104
                }
            }

            ColumnLayout {
                // The rest of the row: the name, category and stock give way to the price.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: content.nameRoom
                spacing: 4
                KitText {
                    objectName: "productName"
                    Layout.fillWidth: true
                    text: row.product.name
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                }
                KitText {
                    visible: row.product.category !== ""
                    Layout.fillWidth: true
                    text: row.product.category
                    size: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textSecondary
                }
                Flickable {
                    visible: row.product.unitChips.length > 0
                    Layout.fillWidth: true
                    implicitHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    interactive: contentWidth > width
                    Row {
                        id: chips
                        spacing: 6
                        Repeater {
                            model: row.product.unitChips
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "unitChip"
                                implicitWidth: chipText.implicitWidth + 16
                                implicitHeight: chipText.implicitHeight + 6
                                radius: height / 2
                                color: modelData.base ? Theme.colors.surfaceMuted : Theme.colors.successSoft
                                KitText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: parent.modelData.label
                                    size: 11
                                    weight: parent.modelData.base ? Font.DemiBold : Font.Bold
                                    color: parent.modelData.base ? Theme.colors.textSecondary : Theme.colors.success
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Rectangle {
                        implicitWidth: 6
                        implicitHeight: 6
                        radius: 3
                        color: row.outOfStock ? Theme.colors.danger : Theme.colors.success
                    }
                    KitText {
                        objectName: "stockLine"
                        Layout.fillWidth: true
                        text: row.product.stockText
                        textStyle: Theme.text.bodySmall
                        weight: row.outOfStock ? Font.Bold : Font.Normal
                        color: row.outOfStock ? Theme.colors.danger : Theme.colors.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            ColumnLayout {
                id: figures
                // The price whole: its own width, up to what the name's room leaves; past
                // that it is drawn smaller, never cut (a cut "₦999,999,…" reads as another
                // sum). The unit under it keeps to the price's width or a third of the row.
                readonly property real room: Math.max(96, content.width - 52 - 2 * content.spacing - content.nameRoom)
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                Layout.minimumWidth: Math.min(implicitWidth, room)
                Layout.maximumWidth: room
                spacing: 4
                PazunoMoney {
                    objectName: "productPrice"
                    visible: row.product.hasPrice === true
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    amount: row.product.price
                    textStyle: Theme.text.titleMedium
                    font.weight: Font.Bold
                    fit: true
                }
                // A price the till may not charge: none shown, as the inventory shows it.
                KitText {
                    objectName: "noPrice"
                    visible: row.product.hasPrice !== true
                    Layout.alignment: Qt.AlignRight
                    text: "—"
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textMuted
                }
                KitText {
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: Math.min(implicitWidth, content.width / 3)
                    horizontalAlignment: Text.AlignRight
                    text: "/ " + row.product.baseUnit
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "actionPill"
                    readonly property string label: pillText.text
                    Layout.alignment: Qt.AlignRight
                    implicitWidth: pill.implicitWidth + 20
                    implicitHeight: pill.implicitHeight + 8
                    radius: height / 2
                    color: row.outOfStock ? Theme.colors.surfaceMuted : Theme.colors.brand
                    Row {
                        id: pill
                        anchors.centerIn: parent
                        spacing: 4
                        PazunoIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.outOfStock ? "close" : "add"
                            size: 14
                            color: pillText.color
                        }
                        KitText {
                            id: pillText
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.outOfStock ? Kit.tr("Unavailable", "Babu shi") : Kit.tr("Add", "Ƙara")
                            textStyle: Theme.text.labelSmall
                            weight: Font.Bold
                            color: row.outOfStock ? Theme.colors.textMuted : Theme.colors.onBrand
                        }
                    }
                }
            }
        }
    }
}
