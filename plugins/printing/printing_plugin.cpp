#include "pazuno/plugins/printing.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_printing_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
