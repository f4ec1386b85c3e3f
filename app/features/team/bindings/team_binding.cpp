#include "features/team/bindings/team_binding.h"

#include "core/services/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/team/controllers/add_member_dialog_controller.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

namespace {

template <class T>
void disposedWithTheSession(const char* name) {
    AuthController::addFeatureControllerDisposer(QString::fromLatin1(name), [] {
        if (registry().isPrepared<T>()) registry().remove<T>({}, true);
    });
}

}  // namespace

void TeamBinding::dependencies() {
    registry().lazyPut<TeamController>([] { return std::make_unique<TeamController>(); },
                                       {.recreate = true});
    registry().lazyPut<AddMemberDialogController>(
        [] { return std::make_unique<AddMemberDialogController>(); }, {.recreate = true});
    disposedWithTheSession<TeamController>("TeamController");
    disposedWithTheSession<AddMemberDialogController>("AddMemberDialogController");
}

}  // namespace pazuno
