#include "features/sales/bindings/sales_binding.h"

#include "core/services/service_registry.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"

namespace pazuno::SalesBinding {

void dependencies() {
    ServiceRegistry::LazyOptions recreate;
    recreate.recreate = true;
    registry().lazyPut<SalesController>([] { return std::make_unique<SalesController>(); },
                                        recreate);
    registry().lazyPut<PosController>([] { return std::make_unique<PosController>(); }, recreate);
    registry().lazyPut<QuantityEditorController>(
        [] { return std::make_unique<QuantityEditorController>(); }, recreate);
    registry().lazyPut<SalesHistoryController>(
        [] { return std::make_unique<SalesHistoryController>(); }, recreate);
    registry().lazyPut<SyncIssuesController>(
        [] { return std::make_unique<SyncIssuesController>(); }, recreate);
}

}  // namespace pazuno::SalesBinding
