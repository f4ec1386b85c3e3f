import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// One entry of the narrow payment history: a marker (a downward arrow on the success
// soft colour for a payment, an upward one on the warning soft colour for added credit)
// on a rail that joins the entries from the first to the last; the title and the time;
// the amount with its sign and the method's chip; the balance before → after; who
// recorded it and the reference, when known.
Item {
    id: item
    required property var entry
    property bool isFirst: false
    property bool isLast: false
    readonly property color tint: entry.isPayment ? Theme.colors.success : Theme.colors.warning
    readonly property color soft: entry.isPayment ? Theme.colors.successSoft : Theme.colors.warningSoft
    implicitHeight: content.implicitHeight + 20

    // The rail, from this marker's middle up (unless first) and down (unless last).
    Rectangle {
        objectName: "railUp"
        visible: !item.isFirst
        x: marker.x + marker.width / 2 - 1
        width: 2
        y: 0
        height: marker.y + marker.height / 2
        color: Theme.colors.border
    }
    Rectangle {
        objectName: "railDown"
        visible: !item.isLast
        x: marker.x + marker.width / 2 - 1
        width: 2
        y: marker.y + marker.height / 2
        height: item.height - y
        color: Theme.colors.border
    }
    Rectangle {
        id: marker
        objectName: "marker"
        x: 0
        y: 12
        width: 32; height: 32
        radius: 16
        color: item.soft
        PazunoIcon {
            anchors.centerIn: parent
            name: item.entry.isPayment ? "arrow_downward" : "arrow_upward"
            size: 16
            color: item.tint
        }
    }

    ColumnLayout {
        id: content
        x: marker.width + 12
        y: 10
        width: item.width - x
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText {
                    Layout.fillWidth: true
                    text: item.entry.title
                    weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                }
                KitText {
                    Layout.fillWidth: true
                    text: item.entry.dateTimeText
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: 4
                KitText {
                    objectName: "entryAmount"
                    Layout.alignment: Qt.AlignRight
                    text: item.entry.amountText
                    font.family: Theme.moneyFamily
                    weight: Font.DemiBold
                    color: item.tint
                }
                Rectangle {
                    objectName: "methodChip"
                    Layout.alignment: Qt.AlignRight
                    visible: item.entry.methodChip !== ""
                    implicitWidth: chip.implicitWidth + 12
                    implicitHeight: chip.implicitHeight + 4
                    radius: 6
                    color: Theme.colors.surfaceMuted
                    KitText {
                        id: chip
                        anchors.centerIn: parent
                        text: item.entry.methodChip
                        textStyle: Theme.text.labelSmall
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }
        KitText {
            Layout.fillWidth: true
            text: Kit.tr("Balance ", "Saura ") + item.entry.balanceText
            font.family: Theme.moneyFamily
            textStyle: Theme.text.bodySmall
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        RowLayout {
            Layout.fillWidth: true
            visible: item.entry.recordedBy !== "" || item.entry.reference !== ""
            spacing: 6
            PazunoIcon {
                visible: item.entry.recordedBy !== ""
                name: "person"; size: 14; color: Theme.colors.textMuted
            }
            KitText {
                Layout.fillWidth: true
                text: item.entry.recordedBy
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textMuted
                elide: Text.ElideRight
            }
            KitText {
                visible: item.entry.reference !== ""
                text: item.entry.reference
                font.family: Theme.moneyFamily
                textStyle: Theme.text.labelSmall
                color: Theme.colors.textMuted
            }
        }
    }
}
