/*
 * Wraps a platform channel so that remote-configuration requests become coroutines with typed
 * results. The request methods build a QVariant argument, go through call, which is where a failed
 * reply turns into an exception, and convert the value it returns. Live updates take a second
 * path: subscribe registers a handler on the channel and then asks the plug-in to start, and the
 * handler passes events to the caller's functions. m_listeners ties the ids given to callers to
 * the channel's own, and is shared by subscribe, unsubscribe and the destructor.
 */
#include "core/plugins/remote_config_client.h"

namespace pazuno {

// The base class is initialised before the members, so code and message are still intact when the
// text is built and are moved from only afterwards. A code "unavailable" with the message "no
// answer" gives a what() of "[unavailable] no answer".
RemoteConfigError::RemoteConfigError(QString code, QString message)
    : std::runtime_error(QStringLiteral("[%1] %2").arg(code, message).toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message)) {}

// Each entry of the reply is itself a map whose "value" holds the text: {"flag": {"value":
// "true"}} becomes flag -> "true". An entry without that inner key is kept with an empty text, and
// a reply that is not a map gives an empty set.
RemoteConfigValues RemoteConfigValues::fromReply(const QVariant& reply) {
    QMap<QString, QString> values;
    const QVariantMap map = reply.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        values.insert(it.key(), it->toMap().value(QStringLiteral("value")).toString());
    return RemoteConfigValues(std::move(values));
}

bool RemoteConfigValues::getBool(const QString& key) const {
    static const QStringList truthy = {QStringLiteral("1"), QStringLiteral("true"),
                                       QStringLiteral("t"), QStringLiteral("yes"),
                                       QStringLiteral("y"), QStringLiteral("on")};
    // An absent key reads as an empty text, which is not in the list, so it gives false. Trimming
    // and lower-casing come first, so " Yes " counts as true.
    return truthy.contains(m_values.value(key).trimmed().toLower());
}

RemoteConfigClient::RemoteConfigClient(engine::ChannelMessenger* messenger)
    : m_channel(QString::fromLatin1(engine::channel::remoteConfig), messenger) {}

RemoteConfigClient::~RemoteConfigClient() {
    for (const auto& [ours, theirs] : m_listeners) m_channel.removeListener(theirs);
}

// The parameters are taken by value because a coroutine keeps its own copies of them, so nothing
// here depends on the caller's variables while the reply is awaited.
QCoro::Task<QVariant> RemoteConfigClient::call(QString method, QVariant arguments) const {
    auto invoked = m_channel.invoke(std::move(method), std::move(arguments));
    const ChannelReply reply = co_await invoked;
    switch (reply.kind) {
        case ChannelReply::Kind::success:
            co_return reply.value;
        case ChannelReply::Kind::error:
            throw RemoteConfigError(reply.error.code, reply.error.message);
        case ChannelReply::Kind::notImplemented:
            break;
    }
    // A channel without an answering plug-in ends here, so callers need to handle one exception
    // type for it and for reported errors.
    throw RemoteConfigError(QStringLiteral("unavailable"),
                            QStringLiteral("remote configuration is not available here"));
}

QCoro::Task<> RemoteConfigClient::ensureInitialized() const {
    auto answered = call(QStringLiteral("ensureInitialized"));
    co_await answered;
}

QCoro::Task<> RemoteConfigClient::setDefaults(const QVariantMap& defaults) const {
    const QVariantMap arguments{{QStringLiteral("defaults"), defaults}};
    auto answered = call(QStringLiteral("setDefaults"), arguments);
    co_await answered;
}

QCoro::Task<> RemoteConfigClient::setConfigSettings(const RemoteConfigSettings& settings) const {
    // Durations are held in milliseconds and sent as fractional seconds: 1500 ms goes out as 1.5,
    // the default interval of 12 hours as 43200.0. Dividing by 1000.0 rather than 1000 keeps the
    // fraction.
    QVariantMap arguments{
        {QStringLiteral("fetchTimeoutSeconds"), settings.fetchTimeout.count() / 1000.0},
        {QStringLiteral("minimumFetchIntervalSeconds"),
         settings.minimumFetchInterval.count() / 1000.0}};
    // An empty endpoint is left out of the map rather than sent as an empty text.
    if (!settings.endpoint.isEmpty())
        arguments.insert(QStringLiteral("endpoint"), settings.endpoint);
    if (!settings.realtimeEndpoint.isEmpty())
        arguments.insert(QStringLiteral("realtimeEndpoint"), settings.realtimeEndpoint);
    auto answered = call(QStringLiteral("setConfigSettings"), arguments);
    co_await answered;
}

QCoro::Task<bool> RemoteConfigClient::fetchAndActivate() const {
    auto answered = call(QStringLiteral("fetchAndActivate"));
    const QVariant activated = co_await answered;
    // An answer that carries no value converts to false.
    co_return activated.toBool();
}

QCoro::Task<bool> RemoteConfigClient::activate() const {
    auto answered = call(QStringLiteral("activate"));
    const QVariant activated = co_await answered;
    co_return activated.toBool();
}

QCoro::Task<RemoteConfigValues> RemoteConfigClient::values() const {
    auto answered = call(QStringLiteral("getAll"));
    const QVariant all = co_await answered;
    co_return RemoteConfigValues::fromReply(all);
}

QCoro::Task<int> RemoteConfigClient::subscribe(UpdateListener onUpdate, ErrorListener onError) {
    const int id = m_nextId++;
    // Listening first, so no update sent as the stream opens is missed.
    m_listeners[id] = m_channel.listen([onUpdate, onError](const QVariant& event) {
        // The handler holds copies of the two callbacks and does not touch the client. An event of
        // another type, or one whose callback is empty, is dropped.
        const QVariantMap map = event.toMap();
        const QString type = map.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("update") && onUpdate)
            onUpdate(map.value(QStringLiteral("changedKeys")).toStringList());
        else if (type == QLatin1String("error") && onError)
            onError(map.value(QStringLiteral("message")).toString());
    });
    try {
        auto answered = call(QStringLiteral("listen"));
        co_await answered;
    } catch (...) {
        // The caller gets no id when the request fails, so the registration made above has to be
        // taken back here before the error goes on.
        unsubscribe(id);
        throw;
    }
    co_return id;
}

void RemoteConfigClient::unsubscribe(int id) {
    const auto it = m_listeners.find(id);
    // An unknown id, or one already removed, is ignored.
    if (it == m_listeners.end()) return;
    m_channel.removeListener(it->second);
    m_listeners.erase(it);
}

}  // namespace pazuno
