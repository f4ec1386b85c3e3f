#include "features/settings/bindings/account_deletion_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/settings/controllers/account_deletion_controller.h"

namespace pazuno {

void AccountDeletionBinding::dependencies() {
    registry().lazyPut<AccountDeletionController>(
        [] { return std::make_unique<AccountDeletionController>(); }, {.recreate = true});
}

}  // namespace pazuno
