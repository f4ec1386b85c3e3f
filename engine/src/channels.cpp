#include "pazuno/engine/channels.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <map>
#include <optional>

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
    // A call from the moment it is made until its caller has the answer.
    struct Call {
        ReplyCallback onReply;
        std::optional<ChannelReply> reply;  // set once answered, until delivered
    };

    QHash<QString, MethodHandler> handlers;
    QMap<int, QPair<QString, EventCallback>> listeners;
    int nextListenerId = 1;
    std::map<quint64, Call> calls;
    quint64 nextCallId = 1;
    bool closing = false;
    QObject context;  // queued deliveries die with the messenger

    // Hands the call's answer to its caller, once.
    void finish(quint64 id) {
        const auto it = calls.find(id);
        if (it == calls.end()) return;
        Call call = std::move(it->second);
        calls.erase(it);
        if (call.onReply) call.onReply(call.reply.value_or(ChannelReply::closed()));
    }
};

LocalMessenger::LocalMessenger() : m_state(std::make_shared<State>()) {}

LocalMessenger::~LocalMessenger() {
    // Answers on their way are delivered as given; calls nobody answered get "closed".
    // A caller that calls again from its callback is answered "closed" in this loop too.
    m_state->closing = true;
    while (!m_state->calls.empty()) m_state->finish(m_state->calls.begin()->first);
}

void LocalMessenger::invokeMethod(const QString& channelName, const QString& method,
                                  const QVariant& arguments, ReplyCallback onReply) {
    const quint64 id = m_state->nextCallId++;
    m_state->calls.emplace(id, State::Call{std::move(onReply), std::nullopt});
    if (m_state->closing) return;  // answered by the destructor's loop, after this returns
    std::weak_ptr<State> weak = m_state;
    // Dispatch from the event loop so that handlers never run inside the caller's frame,
    // and deliver the reply from the event loop as well.
    QMetaObject::invokeMethod(
        &m_state->context,
        [weak, id, channelName, method, arguments]() {
            auto state = weak.lock();
            if (!state) return;
            auto deliver = [weak, id](ChannelReply reply) {
                auto s = weak.lock();
                if (!s) return;
                const auto it = s->calls.find(id);
                if (it == s->calls.end() || it->second.reply) return;
                it->second.reply = std::move(reply);
                if (s->closing) return;  // the destructor delivers it
                QMetaObject::invokeMethod(
                    &s->context,
                    [weak, id] {
                        if (auto alive = weak.lock()) alive->finish(id);
                    },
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

void LocalMessenger::settle() {
    // Each round runs what the previous one posted; a handler that keeps posting work for
    // itself is not followed for ever.
    constexpr int rounds = 64;
    for (int i = 0; i < rounds; ++i) {
        if (m_state->calls.empty()) return;
        QCoreApplication::sendPostedEvents(&m_state->context, QEvent::MetaCall);
    }
}

bool LocalMessenger::hasHandler(const QString& channelName) const {
    return m_state->handlers.contains(channelName);
}

}  // namespace pazuno::engine
