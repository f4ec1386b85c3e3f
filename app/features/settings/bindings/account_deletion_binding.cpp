/*
 * Hands the form's controller type to bindController; nothing here builds the controller directly.
 */
#include "features/settings/bindings/account_deletion_binding.h"

#include "core/routing/route_bindings.h"
#include "features/settings/controllers/account_deletion_controller.h"

namespace pazuno {

void AccountDeletionBinding::dependencies() {
    bindController<AccountDeletionController>();
}

}  // namespace pazuno
