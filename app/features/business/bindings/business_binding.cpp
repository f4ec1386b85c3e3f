/*
 * Supplies what a BusinessController is built from, a repo of its own and the system clock, and
 * lets controller() hand over dependencies for the lookup to run.
 */
#include "features/business/bindings/business_binding.h"

#include "core/routing/route_bindings.h"
#include "core/utils/clock.h"
#include "features/business/controllers/business_controller.h"

namespace pazuno {

void BusinessBinding::dependencies() {
    bindController<BusinessController>(
        [] { return std::make_unique<BusinessController>(BusinessRepo(), Clock::system()); });
}

BusinessController& BusinessBinding::controller() {
    return boundController<BusinessController>(&dependencies);
}

}  // namespace pazuno
