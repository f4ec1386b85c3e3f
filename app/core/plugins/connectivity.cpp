/*
 * Turns the text lists of the connectivity channel into ConnectivityKind values, for single
 * queries and change events alike. Both checkConnectivity() and the callbacks set up by
 * addListener() pass through parse(), so they give the same result for the same input. Listener
 * ids belong to this object, and m_listeners translates them so that removal and destruction
 * cancel the right channel subscription.
 */
#include "core/plugins/connectivity.h"

#include <QStringList>

#include "pazuno/engine/channels.h"

namespace pazuno {

namespace {
struct KindName {
    ConnectivityKind kind;
    const char* name;
};
constexpr KindName kNames[] = {
    {ConnectivityKind::wifi, "wifi"},     {ConnectivityKind::ethernet, "ethernet"},
    {ConnectivityKind::mobile, "mobile"}, {ConnectivityKind::bluetooth, "bluetooth"},
    {ConnectivityKind::vpn, "vpn"},       {ConnectivityKind::other, "other"},
    {ConnectivityKind::none, "none"},     {ConnectivityKind::unknown, "unknown"},
};
}  // namespace

Connectivity::Connectivity(engine::ChannelMessenger* messenger)
    : m_channel(QString::fromLatin1(engine::channel::connectivity), messenger) {}

Connectivity::~Connectivity() {
    for (const auto& [id, channelId] : m_listeners) m_channel.removeListener(channelId);
}

QString Connectivity::name(ConnectivityKind kind) {
    for (const auto& entry : kNames) {
        if (entry.kind == kind) return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("unknown");
}

// Keeps the order of the texts and drops repeats. For example, "wifi", "abc", "xyz" gives {wifi,
// unknown}, because the second unrecognised text maps to a kind already in the list.
QList<ConnectivityKind> Connectivity::parse(const QVariant& value) {
    QList<ConnectivityKind> kinds;
    const QStringList names = value.toStringList();
    for (const QString& text : names) {
        ConnectivityKind kind = ConnectivityKind::unknown;
        for (const auto& entry : kNames) {
            if (text == QLatin1String(entry.name)) kind = entry.kind;
        }
        if (!kinds.contains(kind)) kinds.append(kind);
    }
    // The result is never empty: isConnected() returns false for an empty list, so an answer
    // without names would otherwise read as offline.
    if (kinds.isEmpty()) kinds.append(ConnectivityKind::unknown);
    return kinds;
}

bool Connectivity::isConnected(const QList<ConnectivityKind>& kinds) {
    for (ConnectivityKind kind : kinds) {
        if (kind != ConnectivityKind::none) return true;
    }
    return false;
}

QCoro::Task<QList<ConnectivityKind>> Connectivity::checkConnectivity() const {
    const ChannelReply reply = co_await m_channel.invoke(QStringLiteral("check"));
    if (!reply.ok()) co_return QList<ConnectivityKind>{ConnectivityKind::unknown};
    co_return parse(reply.value);
}

int Connectivity::addListener(Listener listener) {
    const int id = m_nextId++;
    const int channelId = m_channel.listen([listener = std::move(listener)](const QVariant& event) {
        if (listener) listener(parse(event));
    });
    // channelId is 0 when there was no messenger to listen on; the caller still gets a valid id,
    // and PlatformChannel::removeListener() ignores the 0 later.
    m_listeners.emplace(id, channelId);
    return id;
}

void Connectivity::removeListener(int id) {
    const auto it = m_listeners.find(id);
    if (it == m_listeners.end()) return;
    m_channel.removeListener(it->second);
    m_listeners.erase(it);
}

}  // namespace pazuno
