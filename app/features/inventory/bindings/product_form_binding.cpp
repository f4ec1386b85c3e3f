/*
 * Binds the product form's controller alone, apart from the two that InventoryBinding binds.
 */
#include "features/inventory/bindings/product_form_binding.h"

#include "core/routing/route_bindings.h"
#include "features/inventory/controllers/product_form_controller.h"

namespace pazuno::inventory {

void ProductFormBinding::dependencies() { bindController<ProductFormController>(); }

}  // namespace pazuno::inventory
