#pragma once
// What a plug-in's registration function receives: the engine's messenger and
// a context object that lives as long as the engine. Each plug-in has one C
// registration function, void pazuno_<name>_plugin_register(PluginRegistrar*),
// which the host calls once, in its fixed order.

#include "pazuno/engine/app_host.h"
#include "pazuno/engine/channels.h"

#include <QObject>
#include <QString>

#include <functional>

namespace pazuno::engine {

class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;

    [[nodiscard]] virtual QString pluginName() const = 0;
    [[nodiscard]] virtual ChannelMessenger& messenger() = 0;
    // Parent for the plug-in's objects: destroyed when the engine shuts down, before the
    // messenger goes away.
    [[nodiscard]] virtual QObject* context() = 0;
    // Life-cycle notices of the application (foreground, background, ...).
    virtual int addLifecycleListener(std::function<void(AppLifecycleState)> listener) = 0;
};

using PluginRegisterFunction = void (*)(PluginRegistrar*);

}  // namespace pazuno::engine
