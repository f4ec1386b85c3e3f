#include "pazuno/plugins/firebase_core.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_firebase_core_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
