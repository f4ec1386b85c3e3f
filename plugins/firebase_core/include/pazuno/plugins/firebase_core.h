#pragma once
// Plug-in: the remote-configuration service's app, initialised with the project's
// options.
//
// Channel "pazuno/firebase_core":
//   "initializeApp" {name?: text (default "[DEFAULT]"), options: {apiKey, appId,
//                    messagingSenderId, projectId, authDomain, storageBucket,
//                    measurementId}} -> {name}
//       apiKey, appId and projectId are required (every request names them); the
//       others are texts or absent. Initialising an existing app again with the same
//       options answers as the first time; other options are refused with "duplicate-app".
//   "apps" -> the names of the initialised apps.
// Other errors: "invalid-arguments".
#include <QString>
#include <optional>

#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_firebase_core_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::firebase_core {

inline constexpr auto defaultAppName = "[DEFAULT]";

struct AppOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    friend bool operator==(const AppOptions&, const AppOptions&) = default;
};

// Registers the channel handler. The apps live as long as the registrar's context.
void registerWith(engine::PluginRegistrar* registrar);

// The options of the default app, for the plug-ins built on it (remote configuration);
// none before "initializeApp" or once the engine has stopped. UI thread only.
std::optional<AppOptions> defaultAppOptions();

}  // namespace pazuno::plugins::firebase_core
