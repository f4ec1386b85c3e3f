#pragma once
// The bindings the router's pages run, by the names of the route table, for the features
// that have landed. A binding registers its controllers lazily and re-creatably: each is
// built at its first look-up and built again after sign-out or a business switch deleted
// it. Registering a type already registered changes nothing, so a binding never makes a
// second instance of a controller start-up or another screen already built: the
// inventory screens, the till and the sync engine's product refresh share one
// InventoryController.

#include "core/routing/route_bindings.h"
#include "core/utils/clock.h"

namespace pazuno {

// The session's binding of the sign-in and account routes: the sign-in and password
// reset controllers. The session controller itself is registered by start-up before any
// page is built.
namespace AuthBinding {
void dependencies();
}  // namespace AuthBinding

// The introduction's binding: its controller and the splash's.
namespace OnboardingBinding {
void dependencies();
}  // namespace OnboardingBinding

// The sales routes' binding, in this order: SalesController, PosController,
// QuantityEditorController, SalesHistoryController, SyncIssuesController, the first two
// on the clock given. This is the one place they are made: the screens and the other
// controllers only look them up. An open quantity editor still makes its own controller,
// one per opening.
namespace SalesBinding {
void dependencies(Clock& clock = Clock::system());
}  // namespace SalesBinding

// Adds every landed binding (and held controller) to bindings; the controllers that keep
// time use the clock given.
void registerRouteBindings(RouteBindings& bindings, Clock& clock = Clock::system());

}  // namespace pazuno
