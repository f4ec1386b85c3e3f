#pragma once
// Plug-in: file selection dialogs.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_file_selector_plugin_register(pazuno::engine::PluginRegistrar* registrar);
