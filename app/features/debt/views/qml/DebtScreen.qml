import QtQuick
import Pazuno.Design
import Pazuno.Navigation
import Pazuno.Debt

// The "/debts/:id" route: one customer's debt. The screen takes the debt's detail
// controller when it opens (registered under the debt's id and shared with any other page
// of the same debt; a new one shows at once the debt the opener passed, if any) and hands
// it back when it closes, the last page's close deleting it; the wide form (720 logical
// pixels and up) and the narrow one draw that same controller, so a resize keeps what
// was loaded. A deleted debt's screen closes; F5 or Ctrl+R refreshes while it is shown.
Rectangle {
    id: screen
    objectName: "debtScreen"
    property var route: ({})
    // The page is the one in view: its keys act only then. Shown again (a page above it
    // closed), the debt is asked for again unless it is fresh.
    property bool shown: visible
    onShownChanged: if (shown && controller) controller.showAgain()
    readonly property string debtId: route && route.params && route.params.id ? route.params.id : ""
    property DebtDetailController controller: null
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    Component.onCompleted: controller = DebtScreens.openDetail(screen.debtId, route ? route.extra : undefined)
    Component.onDestruction: DebtScreens.closeDetail(controller)

    Connections {
        target: screen.controller
        function onDeleted() { if (screen.shown) AppRouter.pop() }
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.shown && screen.controller !== null
        onActivated: screen.controller.refresh()
    }

    // The repayment dialog over this screen; it closes itself once the repayment is
    // recorded.
    function openPaymentDialog() {
        if (!screen.controller || !screen.controller.hasDebt) return
        PazunoSheets.openPanel("PazunoAdaptiveDialog.qml", screen, paymentDialog,
                               { controller: screen.controller })
    }
    Component { id: paymentDialog; DebtPaymentDialog {} }

    AdaptiveForm {
        id: form
        ready: screen.controller !== null
        wideForm: desktop
        narrowForm: mobile
    }
    Connections {
        target: form.item
        ignoreUnknownSignals: true
        function onRecordPaymentRequested() { screen.openPaymentDialog() }
    }
    Component {
        id: desktop
        DesktopDebtDetailScreen { controller: screen.controller }
    }
    Component {
        id: mobile
        MobileDebtDetailScreen { controller: screen.controller }
    }
}
