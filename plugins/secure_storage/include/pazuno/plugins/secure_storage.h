#pragma once
// Plug-in: the encrypted per-user key-value store.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_secure_storage_plugin_register(pazuno::engine::PluginRegistrar* registrar);
