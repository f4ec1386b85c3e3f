#pragma once
// Plug-in: remote configuration. Our own client of the service's REST fetch
// (POST <endpoint>/v1/projects/<project id>/namespaces/firebase:fetch) and of its
// real-time stream of template versions, for the default app of the
// "pazuno/firebase_core" channel.
//
// Channel "pazuno/firebase_remote_config":
//   "ensureInitialized"  -> true; "no-app" before the default app is initialised.
//   "setDefaults"        {defaults: {key: text | bool | number}} -> true.
//   "setConfigSettings"  {fetchTimeoutSeconds, minimumFetchIntervalSeconds: numbers >= 0,
//                         endpoint?, realtimeEndpoint?: texts} -> true.
//       Endpoints are https, or http to a loopback host; others: "insecure-endpoint".
//   "fetch"              -> true once a template was fetched, or the last one is younger
//                           than the minimum interval (nothing is asked then).
//   "activate"           -> whether a fetched template not yet active became active.
//   "fetchAndActivate"   -> "fetch" then "activate".
//   "getAll"             -> {key: {value: text, source: "remote" | "default"}}.
//   "listen"             -> true; starts the real-time stream (once). When the service
//                           announces a newer template, it is fetched (whatever the
//                           interval) and the event {type: "update", changedKeys: [texts]}
//                           is sent when active values would change; failures send
//                           {type: "error", message: text}.
// Fetch errors: "fetch-timeout", "fetch-failed", "throttled", "invalid-response".
// Redirects are never followed (the API key travels in a header).
#include <QString>
#include <chrono>
#include <functional>

#include "pazuno/engine/plugin_registrar.h"

extern "C" void pazuno_remote_config_plugin_register(pazuno::engine::PluginRegistrar* registrar);

namespace pazuno::plugins::remote_config {

struct Options {
    // Wall-clock milliseconds for the minimum fetch interval; null: the system clock.
    std::function<qint64()> nowMs;
    // The wait before the real-time stream is opened again after it ended or failed;
    // it doubles up to realtimeRetryMax (a retry interval the service names wins).
    std::chrono::milliseconds realtimeRetry{std::chrono::seconds(10)};
    std::chrono::milliseconds realtimeRetryMax{std::chrono::minutes(10)};
};

void registerWith(engine::PluginRegistrar* registrar, Options options = {});

}  // namespace pazuno::plugins::remote_config
