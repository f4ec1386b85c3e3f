#pragma once
// The application side of the connectivity plug-in (channel "pazuno/connectivity"):
// the current kinds of network connection and their changes. "unknown" means the
// platform cannot tell (no network backend); it counts as connected, and the
// server's reachability is left to the HTTP probe.

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

#include "core/plugins/platform_channel.h"

namespace pazuno {

enum class ConnectivityKind { wifi, ethernet, mobile, bluetooth, vpn, other, none, unknown };

class Connectivity {
public:
    using Listener = std::function<void(const QList<ConnectivityKind>&)>;

    // messenger null: the application's default messenger.
    explicit Connectivity(engine::ChannelMessenger* messenger = nullptr);
    ~Connectivity();
    Connectivity(const Connectivity&) = delete;
    Connectivity& operator=(const Connectivity&) = delete;

    // The current connectivity; {unknown} when the plug-in cannot answer.
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() const;

    // Called with the new connectivity on every change the platform reports.
    int addListener(Listener listener);
    void removeListener(int id);

    static QList<ConnectivityKind> parse(const QVariant& value);
    static QString name(ConnectivityKind kind);
    // Anything but "none" alone counts as connected ("unknown" included).
    static bool isConnected(const QList<ConnectivityKind>& kinds);

private:
    PlatformChannel m_channel;
    std::map<int, int> m_listeners;  // our id -> channel listener id
    int m_nextId = 1;
};

}  // namespace pazuno
