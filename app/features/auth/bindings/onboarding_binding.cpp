/*
 * Offers the introduction's page controller to the routing layer through a single bindController
 * call.
 */
#include "features/auth/bindings/onboarding_binding.h"

#include "core/routing/route_bindings.h"
#include "features/auth/screens/onboarding_controller.h"

namespace pazuno {

void OnboardingBinding::dependencies() { bindController<OnboardingController>(); }

}  // namespace pazuno
