#pragma once
// Plug-in: opening links in the external application.
#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_url_launcher_plugin_register(pazuno::engine::PluginRegistrar* registrar);
