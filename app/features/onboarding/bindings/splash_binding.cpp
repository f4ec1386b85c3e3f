/*
 * Binds SplashController without a factory, so it is built with its default options.
 */
#include "features/onboarding/bindings/splash_binding.h"

#include "core/routing/route_bindings.h"
#include "features/onboarding/controllers/splash_controller.h"

namespace pazuno {

void SplashBinding::dependencies() { bindController<SplashController>(); }

}  // namespace pazuno
