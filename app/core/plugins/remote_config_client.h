#pragma once
// The application side of the remote-configuration plug-in (channel
// "pazuno/firebase_remote_config"): defaults, settings, fetch and activate, the
// activated values and the stream of live updates. Every call that fails throws
// RemoteConfigError (the plug-in's code and message; "unavailable" when no plug-in
// answers), so a caller can guard each step as one.

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/plugins/platform_channel.h"

namespace pazuno {

class RemoteConfigError : public std::runtime_error {
public:
    RemoteConfigError(QString code, QString message);
    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

struct RemoteConfigSettings {
    std::chrono::milliseconds fetchTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds minimumFetchInterval{std::chrono::hours(12)};
    QString endpoint;          // empty: the plug-in's own
    QString realtimeEndpoint;  // empty: the plug-in's own
};

// The activated values: the remote value of a key, else its default, else the
// static value ("" and false).
class RemoteConfigValues {
public:
    RemoteConfigValues() = default;
    explicit RemoteConfigValues(QMap<QString, QString> values) : m_values(std::move(values)) {}
    static RemoteConfigValues fromReply(const QVariant& reply);

    [[nodiscard]] QString getString(const QString& key) const { return m_values.value(key); }
    // "1", "true", "t", "yes", "y" and "on" (any case) are true; anything else false.
    [[nodiscard]] bool getBool(const QString& key) const;

private:
    QMap<QString, QString> m_values;
};

class RemoteConfigClient {
public:
    using UpdateListener = std::function<void(const QStringList& changedKeys)>;
    using ErrorListener = std::function<void(const QString& error)>;

    // messenger null: the application's default messenger.
    explicit RemoteConfigClient(engine::ChannelMessenger* messenger = nullptr);
    ~RemoteConfigClient();
    RemoteConfigClient(const RemoteConfigClient&) = delete;
    RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

    QCoro::Task<> ensureInitialized() const;
    QCoro::Task<> setDefaults(const QVariantMap& defaults) const;
    QCoro::Task<> setConfigSettings(const RemoteConfigSettings& settings) const;
    // Whether new values were activated.
    QCoro::Task<bool> fetchAndActivate() const;
    QCoro::Task<bool> activate() const;
    QCoro::Task<RemoteConfigValues> values() const;

    // Subscribes to live updates: the plug-in opens its stream and onUpdate runs with
    // the changed keys of every newer template, onError with every failure of it.
    // Returns an id for unsubscribe.
    QCoro::Task<int> subscribe(UpdateListener onUpdate, ErrorListener onError);
    void unsubscribe(int id);

private:
    QCoro::Task<QVariant> call(QString method, QVariant arguments = {}) const;

    PlatformChannel m_channel;
    std::map<int, int> m_listeners;  // our id -> channel listener id
    int m_nextId = 1;
};

}  // namespace pazuno
