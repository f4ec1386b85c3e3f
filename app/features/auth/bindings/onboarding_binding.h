#pragma once
// The introduction's binding: its controller. The splash page's is registered by
// SplashBinding, which start-up adds to the same binding name.

namespace pazuno::OnboardingBinding {
void dependencies();
}  // namespace pazuno::OnboardingBinding
