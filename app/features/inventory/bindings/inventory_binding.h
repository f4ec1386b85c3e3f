#pragma once
// The inventory routes' binding (and the shell's): InventoryController, which the
// inventory screens, the till and the sync engine's product refresh share, and the
// adjust-stock form's controller. The product form's controller is registered by
// ProductFormBinding, which start-up adds to the same binding name.

namespace pazuno::inventory::InventoryBinding {
void dependencies();
}  // namespace pazuno::inventory::InventoryBinding
