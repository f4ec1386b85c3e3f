#pragma once
// The splash page's part of the introduction's binding: SplashController. The splash
// route runs no binding, so its page runs this one when none is registered.

namespace pazuno::SplashBinding {
void dependencies();
}  // namespace pazuno::SplashBinding
