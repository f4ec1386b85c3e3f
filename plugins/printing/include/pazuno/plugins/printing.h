#pragma once
// Plug-in: opening receipts for printing.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_printing_plugin_register(pazuno::engine::PluginRegistrar* registrar);
