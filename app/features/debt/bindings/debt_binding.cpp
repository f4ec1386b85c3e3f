/*
 * Hands the two debt controllers to bindController by type alone, so how each is built is settled
 * there.
 */
#include "features/debt/bindings/debt_binding.h"

#include "core/routing/route_bindings.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "features/debt/controllers/debts_controller.h"

namespace pazuno {

void DebtBinding::dependencies() {
    bindController<DebtsController>();
    bindController<DebtPaymentDialogController>();
}

}  // namespace pazuno
