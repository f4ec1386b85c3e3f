#include "features/help/bindings/help_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/help/controllers/help_controller.h"

namespace pazuno {

void HelpBinding::dependencies() {
    registry().lazyPut<HelpController>([] { return std::make_unique<HelpController>(); },
                                       {.recreate = true});
}

}  // namespace pazuno
