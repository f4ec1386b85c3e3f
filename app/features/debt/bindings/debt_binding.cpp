#include "features/debt/bindings/debt_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "features/debt/controllers/debts_controller.h"

namespace pazuno {

void DebtBinding::dependencies() {
    registry().lazyPut<DebtsController>([] { return std::make_unique<DebtsController>(); },
                                        {.recreate = true});
    registry().lazyPut<DebtPaymentDialogController>(
        [] { return std::make_unique<DebtPaymentDialogController>(); }, {.recreate = true});
}

}  // namespace pazuno
