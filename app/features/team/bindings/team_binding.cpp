#include "features/team/bindings/team_binding.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/team/controllers/add_member_dialog_controller.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

void TeamBinding::dependencies() {
    registry().lazyPut<TeamController>([] { return std::make_unique<TeamController>(); },
                                       {.recreate = true});
    registry().lazyPut<AddMemberDialogController>(
        [] { return std::make_unique<AddMemberDialogController>(); }, {.recreate = true});
}

}  // namespace pazuno
