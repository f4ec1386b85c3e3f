#pragma once
// Plug-in: the remote-configuration service's app initialisation.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_firebase_core_plugin_register(pazuno::engine::PluginRegistrar* registrar);
