/*
 * Registers both team controllers together, so a page whose route runs this binding can look up
 * either.
 */
#include "features/team/bindings/team_binding.h"

#include "core/routing/route_bindings.h"
#include "features/team/controllers/add_member_dialog_controller.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

void TeamBinding::dependencies() {
    bindController<TeamController>();
    bindController<AddMemberDialogController>();
}

}  // namespace pazuno
