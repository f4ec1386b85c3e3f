#pragma once
// Plug-in: device authentication (verifying the user with the operating
// system's PIN, password or biometrics).
//
// This platform offers no such verification to the application, so the plug-in
// says so on every call instead of pretending:
//   "isSupported"  -> false
//   "canCheck"     -> false
//   "authenticate" {reason, options} -> error "not_supported"
// Any other method is "not implemented". Error codes the application knows:
// "not_supported" (no device authentication here) and "no_credentials" (the
// device has no PIN, password or biometric set up).
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_local_auth_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::local_auth {

inline constexpr auto notSupported = "not_supported";
inline constexpr auto noCredentials = "no_credentials";

// Puts the handler on the registrar's messenger; it stops answering once the
// registrar's context is gone.
void registerWith(engine::PluginRegistrar* registrar);

}  // namespace pazuno::plugins::local_auth
