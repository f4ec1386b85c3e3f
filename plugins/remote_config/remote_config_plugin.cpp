#include "pazuno/plugins/remote_config.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_remote_config_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
