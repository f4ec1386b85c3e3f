#include "features/business/bindings/business_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "features/business/controllers/business_controller.h"

namespace pazuno {

void BusinessBinding::dependencies() {
    registry().lazyPut<BusinessController>(
        [] { return std::make_unique<BusinessController>(BusinessRepo(), Clock::system()); },
        {.recreate = true});
}

BusinessController& BusinessBinding::controller() {
    if (!registry().isRegistered<BusinessController>()) dependencies();
    return registry().find<BusinessController>();
}

}  // namespace pazuno
