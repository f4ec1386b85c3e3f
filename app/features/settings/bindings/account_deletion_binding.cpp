#include "features/settings/bindings/account_deletion_binding.h"

#include "core/services/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/account_deletion_controller.h"

namespace pazuno {

void AccountDeletionBinding::dependencies() {
    registry().lazyPut<AccountDeletionController>(
        [] { return std::make_unique<AccountDeletionController>(); }, {.recreate = true});
    AuthController::addFeatureControllerDisposer(QStringLiteral("AccountDeletionController"), [] {
        if (registry().isPrepared<AccountDeletionController>())
            registry().remove<AccountDeletionController>();
    });
}

}  // namespace pazuno
