#pragma once
// The binding of the sign-in, registration and account routes: the sign-in, registration
// and password-reset controllers. The session controller itself is registered by start-up
// before any page is built.

namespace pazuno::AuthBinding {
void dependencies();
}  // namespace pazuno::AuthBinding
