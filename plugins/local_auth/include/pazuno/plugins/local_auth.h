#pragma once
// Plug-in: device authentication.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_local_auth_plugin_register(pazuno::engine::PluginRegistrar* registrar);
