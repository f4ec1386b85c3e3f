#pragma once
// The binding of the team pages ("/team", "/team/:id"), the account settings page and
// the tab shell: TeamController and AddMemberDialogController, both registered lazily
// and built again after a deletion; a living controller is left in place. Sign-out and a
// business change delete both (the dialog's may hold a typed initial password).

namespace pazuno {

struct TeamBinding {
    static void dependencies();
};

}  // namespace pazuno
