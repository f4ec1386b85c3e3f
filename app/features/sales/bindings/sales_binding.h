#pragma once
// The sales screens' controllers, registered lazily (each built at its first
// lookup and built again after it was deleted) in this order: SalesController,
// PosController, SyncIssuesController. Sign-out and business changes delete them.

namespace pazuno::SalesBinding {

void dependencies();

}  // namespace pazuno::SalesBinding
