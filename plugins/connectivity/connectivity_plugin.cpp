#include "pazuno/plugins/connectivity.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_connectivity_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
