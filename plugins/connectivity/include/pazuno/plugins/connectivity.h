#pragma once
// Plug-in: network connectivity and its changes, on channel "pazuno/connectivity".
//
// Method "check" answers the current connectivity as a list of kinds ("wifi",
// "ethernet", "mobile", "bluetooth", "other", "none" or "unknown"); every change
// the platform reports is sent to the channel's listeners as the same list.
// Without a network backend (no NetworkManager, the usual case on a bare
// desktop) the answer is "unknown": the application then treats the machine as
// connected and leaves reachability to its HTTP probe.

#include <QNetworkInformation>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "pazuno/engine/plugin_registrar.h"

namespace pazuno::plugins::connectivity {

struct NetworkState {
    QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
    QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Unknown;
};

// The kinds for a state; nothing (no backend) gives "unknown".
QStringList describe(const std::optional<NetworkState>& state);

// Answers the channel from a state source and publishes changes.
class Bridge : public QObject {
    Q_OBJECT
public:
    using StateSource = std::function<std::optional<NetworkState>()>;
    Bridge(engine::ChannelMessenger& messenger, StateSource source, QObject* parent = nullptr);
    ~Bridge() override;

    [[nodiscard]] QStringList current() const {
        return describe(m_source ? m_source() : std::nullopt);
    }
    // Sends the current connectivity to the channel's listeners.
    void publish();

private:
    engine::ChannelMessenger& m_messenger;
    StateSource m_source;
};

// Loads the platform's network backend when there is one and installs the bridge.
void registerWith(engine::PluginRegistrar* registrar);

}  // namespace pazuno::plugins::connectivity

extern "C" void pazuno_connectivity_plugin_register(pazuno::engine::PluginRegistrar* registrar);
