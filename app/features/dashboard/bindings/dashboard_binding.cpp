#include "features/dashboard/bindings/dashboard_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/dashboard/controllers/dashboard_controller.h"

namespace pazuno {

void DashboardBinding::dependencies() {
    registry().lazyPut<DashboardController>(
        [] { return std::make_unique<DashboardController>(DashboardRepo()); }, {.recreate = true});
}

}  // namespace pazuno
