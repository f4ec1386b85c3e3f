#pragma once
// Plug-in: network connectivity and its changes.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_connectivity_plugin_register(pazuno::engine::PluginRegistrar* registrar);
