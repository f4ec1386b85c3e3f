#pragma once
// A plug-in registrar for tests: its own in-process messenger and a context
// object that shutDown() destroys, as the engine does when it stops.

#include "pazuno/engine/plugin_registrar.h"

#include <QObject>

#include <memory>

namespace pazuno::test {

class TestRegistrar final : public engine::PluginRegistrar {
public:
    explicit TestRegistrar(QString name) : m_name(std::move(name)) {}

    QString pluginName() const override { return m_name; }
    engine::ChannelMessenger& messenger() override { return m_messenger; }
    QObject* context() override { return m_context.get(); }
    int addLifecycleListener(std::function<void(engine::AppLifecycleState)>) override { return 0; }
    // Destroys the plug-in's objects, as an engine shutting down does.
    void shutDown() { m_context.reset(); }

    engine::LocalMessenger m_messenger;

private:
    QString m_name;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

}  // namespace pazuno::test
