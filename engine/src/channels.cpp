#include "pazuno/engine/channels.h"

#include <QHash>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoreApplication>

namespace pazuno::engine {

MethodResponder::MethodResponder(Sink sink) : m_sink(std::move(sink)) {}
MethodResponder::MethodResponder(MethodResponder&& other) noexcept
    : m_sink(std::exchange(other.m_sink, nullptr)) {}
MethodResponder& MethodResponder::operator=(MethodResponder&& other) noexcept {
    if (this != &other) {
        if (m_sink) notImplemented();
        m_sink = std::exchange(other.m_sink, nullptr);
    }
    return *this;
}
MethodResponder::~MethodResponder() {
    if (m_sink) notImplemented();
}
void MethodResponder::reply(ChannelReply r) {
    if (!m_sink) return;  // a second answer is ignored
    auto sink = std::exchange(m_sink, nullptr);
    sink(std::move(r));
}
void MethodResponder::success(QVariant value) { reply(ChannelReply::success(std::move(value))); }
void MethodResponder::error(QString code, QString message, QVariant details) {
    reply(ChannelReply::failure(std::move(code), std::move(message), std::move(details)));
}
void MethodResponder::notImplemented() { reply(ChannelReply::notImplemented()); }

struct LocalMessenger::State {
    QHash<QString, MethodHandler> handlers;
    QMap<int, QPair<QString, EventCallback>> listeners;
    int nextListenerId = 1;
    QObject context;  // queued deliveries die with the messenger
};

LocalMessenger::LocalMessenger() : m_state(std::make_shared<State>()) {}
LocalMessenger::~LocalMessenger() = default;

void LocalMessenger::invokeMethod(const QString& channelName, const QString& method,
                                  const QVariant& arguments, ReplyCallback onReply) {
    std::weak_ptr<State> weak = m_state;
    // Dispatch from the event loop so that handlers never run inside the caller's frame,
    // and deliver the reply from the event loop as well.
    QMetaObject::invokeMethod(
        &m_state->context,
        [weak, channelName, method, arguments, onReply = std::move(onReply)]() mutable {
            auto state = weak.lock();
            if (!state) return;
            auto deliver = [weak, onReply](ChannelReply reply) {
                auto s = weak.lock();
                if (!s || !onReply) return;
                QMetaObject::invokeMethod(
                    &s->context, [onReply, reply = std::move(reply)] { onReply(reply); },
                    Qt::QueuedConnection);
            };
            const auto it = state->handlers.constFind(channelName);
            if (it == state->handlers.constEnd() || !*it) {
                deliver(ChannelReply::notImplemented());
                return;
            }
            MethodHandler handler = *it;  // copy: the handler may replace itself
            handler(MethodCall{method, arguments}, MethodResponder(deliver));
        },
        Qt::QueuedConnection);
}

int LocalMessenger::listen(const QString& channelName, EventCallback onEvent) {
    const int id = m_state->nextListenerId++;
    m_state->listeners.insert(id, {channelName, std::move(onEvent)});
    return id;
}

void LocalMessenger::removeListener(int listenerId) { m_state->listeners.remove(listenerId); }

void LocalMessenger::setMethodHandler(const QString& channelName, MethodHandler handler) {
    if (handler)
        m_state->handlers.insert(channelName, std::move(handler));
    else
        m_state->handlers.remove(channelName);
}

void LocalMessenger::sendEvent(const QString& channelName, const QVariant& event) {
    std::weak_ptr<State> weak = m_state;
    QMetaObject::invokeMethod(
        &m_state->context,
        [weak, channelName, event] {
            auto state = weak.lock();
            if (!state) return;
            const auto ids = state->listeners.keys();
            for (int id : ids) {
                // A listener may remove itself or others while we deliver.
                const auto it = state->listeners.constFind(id);
                if (it == state->listeners.constEnd() || it->first != channelName) continue;
                EventCallback cb = it->second;
                cb(event);
            }
        },
        Qt::QueuedConnection);
}

bool LocalMessenger::hasHandler(const QString& channelName) const {
    return m_state->handlers.contains(channelName);
}

}  // namespace pazuno::engine
