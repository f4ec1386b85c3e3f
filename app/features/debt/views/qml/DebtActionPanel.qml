import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Debt

// What can be done to a debt: "Record payment" (only while something is owed), and
// "New credit sale" (always). The wide form heads them "Actions".
PazunoCard {
    id: panel
    objectName: "debtActionPanel"
    required property var view
    property bool withHeading: false
    readonly property alias recordPaymentButton: record
    signal recordPayment()

    implicitHeight: column.implicitHeight + 2 * padding
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12
        KitText {
            visible: panel.withHeading
            text: Kit.tr("Actions", "Ayyuka")
            textStyle: Theme.text.titleMedium
            weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        PazunoButton {
            id: record
            objectName: "recordPaymentButton"
            Layout.fillWidth: true
            iconName: "payments"
            label: Kit.tr("Record payment", "Rubuta biya")
            hasAction: panel.view.canRecordPayment === true
            onTapped: panel.recordPayment()
        }
        PazunoButton {
            objectName: "newCreditSaleButton"
            Layout.fillWidth: true
            outlined: true
            iconName: "cart_add"
            label: Kit.tr("New credit sale", "Sabon ciniki na bashi")
            onTapped: DebtScreens.newCreditSale()
        }
    }
}
