import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Debt

// The detail's app bar: "Debt details" centred, the back button when the router can go
// back, then refresh (tonal) and, once the debt is shown, "Delete debt" (filled in the
// danger colour). Deleting asks first ("Delete this debt?"); on confirmation the controller
// deletes the debt and the screen closes once the server has accepted it.
PazunoAppBar {
    id: bar
    required property DebtDetailController controller
    signal deleteRequested()

    title: Kit.tr("Debt details", "Bayanin bashi")
    centerTitle: true
    canGoBack: AppRouter.canPop
    onBackRequested: AppRouter.pop()
    actions: [
        Component {
            DebtIconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                color: Theme.colors.brand
                tooltip: Kit.tr("Refresh", "Sabunta")
                onTapped: bar.controller.refresh()
            }
        },
        Component { Item { implicitWidth: 4 } },
        Component {
            DebtIconButton {
                objectName: "deleteDebtButton"
                // Only over a debt that is shown: not while it loads, nor when not found.
                visible: bar.controller.hasDebt
                filled: true
                fill: Theme.colors.danger
                iconName: "delete"
                color: Theme.colors.onBrand
                tooltip: Kit.tr("Delete debt", "Goge bashi")
                onTapped: bar.confirmDelete()
            }
        },
        Component { Item { implicitWidth: 8 } }
    ]

    function confirmDelete() {
        PazunoSheets.showPazunoDialog(bar, {
            title: Kit.tr("Delete this debt?", "A goge wannan bashin?"),
            message: Kit.tr("The customer's balance and payment history will be removed. This can't be undone.",
                            "Za a cire bashin abokin ciniki da tarihin biyansa. Ba za a iya mayarwa ba."),
            confirmLabel: Kit.tr("Delete", "Goge"),
            icon: "delete_forever",
            isDestructive: true,
            dismissible: true,
            onConfirm: function () { bar.controller.requestDelete() }
        })
    }
}
