#pragma once
// The sales routes' binding, in this order: SalesController, PosController,
// SalesHistoryController, SyncIssuesController, the first two on the clock given. The
// quantity editor's controller is no registry entry: each opened editor makes its own.

#include "core/utils/clock.h"

namespace pazuno::SalesBinding {
void dependencies(Clock& clock = Clock::system());
}  // namespace pazuno::SalesBinding
