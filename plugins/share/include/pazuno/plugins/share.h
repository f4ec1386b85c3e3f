#pragma once
// Plug-in: sharing files.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_share_plugin_register(pazuno::engine::PluginRegistrar* registrar);
