#pragma once
// The bindings the router's pages run, by the names of the route table. Each binding
// lives in its feature's `bindings/` folder and registers its controllers with
// bindController (lazily and re-creatably); this file only names them. Registering a type
// already registered changes nothing, so a binding never makes a second instance of a
// controller start-up or another screen already built: the inventory screens, the till
// and the sync engine's product refresh share one InventoryController.

#include "core/routing/route_bindings.h"
#include "core/utils/clock.h"

namespace pazuno {

// Adds every binding (and held controller) to bindings; the controllers that keep time
// use the clock given.
void registerRouteBindings(RouteBindings& bindings, Clock& clock = Clock::system());

}  // namespace pazuno
