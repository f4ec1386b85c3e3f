/*
 * Pairs each native plug-in's registrar name with its register function in one fixed table, then
 * walks that table to hand each function its own registrar. The order of the rows is the order of
 * registration.
 */
#include "plugin_registrant.h"

#include <QString>

#include "pazuno/plugins/connectivity.h"
#include "pazuno/plugins/file_selector.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/local_auth.h"
#include "pazuno/plugins/printing.h"
#include "pazuno/plugins/remote_config.h"
#include "pazuno/plugins/secure_storage.h"
#include "pazuno/plugins/share.h"
#include "pazuno/plugins/url_launcher.h"

namespace pazuno::host {

const std::array<NativePlugin, 9>& NativePlugins() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The size is part of the type: removing a row without lowering the 9 still compiles
    // and leaves an empty last entry, which the registration loop would use.
    static const std::array<NativePlugin, 9> plugins{{
        {"connectivity", &pazuno_connectivity_plugin_register},
        {"file_selector", &pazuno_file_selector_plugin_register},
        {"firebase_core", &pazuno_firebase_core_plugin_register},
        {"firebase_remote_config", &pazuno_remote_config_plugin_register},
        {"secure_storage", &pazuno_secure_storage_plugin_register},
        {"local_auth", &pazuno_local_auth_plugin_register},
        {"printing", &pazuno_printing_plugin_register},
        {"share", &pazuno_share_plugin_register},
        {"url_launcher", &pazuno_url_launcher_plugin_register},
    }};
    return plugins;
}

void RegisterNativePlugins(engine::PluginRegistrarProvider* registry) {
    if (!registry) return;
    for (const NativePlugin& plugin : NativePlugins())
        plugin.registerFunction(registry->registrarForPlugin(QString::fromLatin1(plugin.name)));
}

}  // namespace pazuno::host
