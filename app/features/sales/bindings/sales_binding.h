#pragma once
// The sales routes' binding, in this order: SalesController, PosController,
// QuantityEditorController, SalesHistoryController, SyncIssuesController, the first two
// on the clock given.

#include "core/utils/clock.h"

namespace pazuno::SalesBinding {
void dependencies(Clock& clock = Clock::system());
}  // namespace pazuno::SalesBinding
