#pragma once
// The product form's part of the inventory routes' binding: ProductFormController.

namespace pazuno::inventory::ProductFormBinding {
void dependencies();
}  // namespace pazuno::inventory::ProductFormBinding
