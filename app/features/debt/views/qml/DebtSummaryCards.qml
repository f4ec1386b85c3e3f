import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The summary plate of the debt list, "Owed to you": what customers still owe in large
// money, then how many customers owe and how many debts are overdue (highlighted from
// one). Nothing is drawn until the summary is known. Amounts are never masked here.
Item {
    id: cards
    required property DebtsController controller
    property var figures: ({})
    readonly property bool known: figures.totalOutstanding !== undefined
    visible: known
    implicitHeight: known ? plate.implicitHeight : 0

    function update() { figures = cards.controller ? DebtScreens.summary(cards.controller) : ({}) }
    Component.onCompleted: update()
    Connections {
        target: cards.controller
        function onSummaryChanged() { cards.update() }
    }

    PazunoPlate {
        id: plate
        objectName: "debtSummaryPlate"
        visible: cards.known
        width: parent.width
        title: Kit.tr("Owed to you", "Ana bin ka")
        subtitle: Kit.tr("Credit your customers still have to pay",
                         "Bashin da abokan cinikinka ba su biya ba tukuna")
        body: Component {
            ColumnLayout {
                spacing: 12
                PazunoMoney {
                    objectName: "totalOutstanding"
                    Layout.fillWidth: true
                    amount: cards.figures.totalOutstanding || 0
                    color: plate.foreground
                    font.pixelSize: 32
                    font.weight: Font.DemiBold
                    // One line that shrinks to fit the plate.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 14
                    ellipsize: false
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    DebtPlateStat {
                        objectName: "debtorStat"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        icon: "group"
                        value: cards.figures.debtorCount || "0"
                        label: cards.figures.debtorLabel || ""
                        foreground: plate.foreground
                        mutedForeground: plate.mutedForeground
                    }
                    DebtPlateStat {
                        objectName: "overdueStat"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        icon: "event_busy"
                        value: cards.figures.overdueCount || "0"
                        label: Kit.tr("Overdue", "Ya wuce lokaci")
                        highlighted: cards.figures.overdueHighlighted === true
                        foreground: plate.foreground
                        mutedForeground: plate.mutedForeground
                    }
                }
            }
        }
    }
}
