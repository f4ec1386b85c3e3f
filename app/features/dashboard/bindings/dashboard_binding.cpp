/*
 * Hands bindController the factory that builds a DashboardController over a new DashboardRepo when
 * one is needed.
 */
#include "features/dashboard/bindings/dashboard_binding.h"

#include "core/routing/route_bindings.h"
#include "features/dashboard/controllers/dashboard_controller.h"

namespace pazuno {

void DashboardBinding::dependencies() {
    bindController<DashboardController>(
        [] { return std::make_unique<DashboardController>(DashboardRepo()); });
}

}  // namespace pazuno
