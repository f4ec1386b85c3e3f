#include "pazuno/plugins/local_auth.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_local_auth_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
