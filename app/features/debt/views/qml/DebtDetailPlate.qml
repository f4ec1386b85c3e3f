import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// The header plate of a debt: the customer, their phone and e-mail, the status pill;
// "Balance owed" in large money; then, when they apply, the source of a debt that was not
// recorded by hand and the due date (with an "Overdue" pill once it has passed with
// something owed).
PazunoPlate {
    id: plate
    objectName: "debtDetailPlate"
    // The debt as DebtScreens.detailView gives it.
    required property var view
    title: view.customerName || ""
    subtitle: view.subtitle || ""
    trailing: Component { DebtStatusBadge { status: plate.view.status || "" } }
    body: Component {
        ColumnLayout {
            spacing: 6
            KitText {
                text: Kit.tr("Balance owed", "Sauran bashi")
                textStyle: Theme.text.labelMedium
                color: plate.mutedForeground
            }
            PazunoMoney {
                objectName: "plateBalance"
                Layout.fillWidth: true
                amount: plate.view.outstanding || 0
                color: plate.foreground
                font.pixelSize: 32
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                ellipsize: false
            }
            RowLayout {
                objectName: "sourceRow"
                visible: (plate.view.sourceText || "") !== ""
                spacing: 6
                PazunoIcon { name: "receipt"; size: 16; color: plate.mutedForeground }
                KitText {
                    text: plate.view.sourceText || ""
                    textStyle: Theme.text.bodySmall
                    color: plate.mutedForeground
                }
            }
            RowLayout {
                objectName: "dueRow"
                visible: (plate.view.dueText || "") !== ""
                spacing: 6
                PazunoIcon { name: "calendar"; size: 16; color: plate.mutedForeground }
                KitText {
                    text: plate.view.dueText || ""
                    textStyle: Theme.text.bodySmall
                    color: plate.mutedForeground
                }
                PazunoStatusBadge {
                    objectName: "overduePill"
                    visible: plate.view.dueOverdue === true
                    label: Kit.tr("Overdue", "Ya wuce lokaci")
                    tone: "danger"
                }
            }
        }
    }
}
