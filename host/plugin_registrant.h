#pragma once
// The native plug-ins and the order in which the host registers them.

#include <array>

#include "pazuno/engine/plugin_registrar.h"
#include "pazuno/engine/view_controller.h"

namespace pazuno::host {

struct NativePlugin {
    const char* name;  // the registrar's name
    engine::PluginRegisterFunction registerFunction;
};

// Connectivity, file selection, the two remote-configuration plug-ins (linked into the
// executable), secure storage, local authentication, printing, sharing, URL launching.
const std::array<NativePlugin, 9>& NativePlugins();

// Registers the nine plug-ins in that order, each through the registrar the engine gives
// for its own name.
void RegisterNativePlugins(engine::PluginRegistrarProvider* registry);

}  // namespace pazuno::host
