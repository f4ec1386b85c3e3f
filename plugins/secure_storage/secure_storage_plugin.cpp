#include "pazuno/plugins/secure_storage.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_secure_storage_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
