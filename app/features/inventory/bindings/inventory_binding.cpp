/*
 * Binds both controllers in one function, which AdjustStockController also hands to
 * boundController() to look up the shared InventoryController.
 */
#include "features/inventory/bindings/inventory_binding.h"

#include "core/routing/route_bindings.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/inventory_controller.h"

namespace pazuno::inventory {

void InventoryBinding::dependencies() {
    bindController<InventoryController>();
    bindController<AdjustStockController>();
}

}  // namespace pazuno::inventory
