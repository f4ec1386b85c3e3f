#pragma once
// The sales screens' controllers, registered lazily (each built at its first
// lookup and built again after it was deleted) in this order: SalesController,
// PosController, QuantityEditorController, SalesHistoryController,
// SyncIssuesController. Sign-out and business changes delete them. An open quantity
// editor still makes its own controller, one per opening.

namespace pazuno::SalesBinding {

void dependencies();

}  // namespace pazuno::SalesBinding
