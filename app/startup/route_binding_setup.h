#pragma once
// The bindings the router's pages run, by the names of the route table, for the features
// that have landed. A binding registers its controllers lazily and re-creatably: each is
// built at its first look-up and built again after sign-out or a business switch deleted
// it. Registering a type already registered changes nothing, so a binding never makes a
// second instance of a controller start-up or another screen already built: the
// inventory screens, the till and the sync engine's product refresh share one
// InventoryController.

#include "core/routing/route_bindings.h"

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

// Adds every landed binding (and held controller) to bindings.
void registerRouteBindings(RouteBindings& bindings);

}  // namespace pazuno
