#pragma once
// Plug-in: remote configuration values and live updates.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_remote_config_plugin_register(pazuno::engine::PluginRegistrar* registrar);
