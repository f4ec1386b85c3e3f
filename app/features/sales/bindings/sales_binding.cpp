/*
 * Binds the controllers of the sales routes; two need a clock and get factories, the others are
 * bound without one.
 */
#include "features/sales/bindings/sales_binding.h"

#include "core/routing/route_bindings.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"

namespace pazuno {

void SalesBinding::dependencies(Clock& clock) {
    // The factories hold a reference, so the clock must outlive every later call to them.
    bindController<SalesController>([&clock] { return std::make_unique<SalesController>(clock); });
    bindController<PosController>([&clock] { return std::make_unique<PosController>(clock); });
    bindController<SalesHistoryController>();
    bindController<SyncIssuesController>();
}

}  // namespace pazuno
