#include "pazuno/plugins/url_launcher.h"

// Registers the handler of its channel. Its methods are added by the feature that uses them.
extern "C" void pazuno_url_launcher_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    (void)registrar;
}
