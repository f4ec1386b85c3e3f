#pragma once
// The application's session scope: every feature controller that belongs to one session,
// in the order sign-out and a business switch delete them, the workspaces screen's last.

#include <memory>

#include "core/services/lifecycle/controller_scope.h"

namespace pazuno {

// A scope holding the feature controllers in their order.
[[nodiscard]] std::shared_ptr<ControllerScope> makeFeatureControllerScope();

// Makes the scope and registers it (permanently) as ControllerScope.
ControllerScope& registerFeatureControllerScope();

}  // namespace pazuno
