/*
 * Turns the messenger's callback interface into awaitable calls on one named channel. Every
 * operation first resolves its messenger through messenger(): the bound one while it lives,
 * otherwise the default one if none was bound.
 */
#include "core/plugins/platform_channel.h"

#include <coroutine>
#include <memory>

namespace pazuno {

namespace {
engine::ChannelMessenger* g_defaultMessenger = nullptr;

struct ReplyAwaiter {
    engine::ChannelMessenger* messenger;
    bool messengerGone = false;
    QString channel;
    QString method;
    QVariant arguments;
    std::shared_ptr<ChannelReply> reply = std::make_shared<ChannelReply>();

    // Without a messenger the coroutine does not suspend, as nothing would ever resume it. The
    // reply is then the default-constructed one, or closed() if the bound messenger has gone.
    bool await_ready() noexcept {
        if (messengerGone) *reply = ChannelReply::closed();
        return messenger == nullptr;
    }
    void await_suspend(std::coroutine_handle<> handle) {
        // The messenger delivers replies from the event loop, never inside this call.
        messenger->invokeMethod(channel, method, arguments,
                                [reply = reply, handle](const ChannelReply& r) {
                                    *reply = r;
                                    // The reply must be stored before resuming, because resume()
                                    // runs await_resume(), which moves it out.
                                    handle.resume();
                                });
    }
    ChannelReply await_resume() { return std::move(*reply); }
};
}  // namespace

PlatformChannel::PlatformChannel(QString name, engine::ChannelMessenger* messenger)
    : m_name(std::move(name)),
      m_messenger(messenger),
      m_messengerLifetime(messenger ? messenger->lifetime() : std::weak_ptr<const void>()) {}

bool PlatformChannel::boundMessengerGone() const {
    return m_messenger && m_messengerLifetime.expired();
}

// A bound messenger that has gone yields null instead of the default, so a channel never switches
// silently to another messenger.
engine::ChannelMessenger* PlatformChannel::messenger() const {
    if (boundMessengerGone()) return nullptr;
    return m_messenger ? m_messenger : g_defaultMessenger;
}

QCoro::Task<ChannelReply> PlatformChannel::invoke(QString method, QVariant arguments) const {
    // A named awaiter: gcc 12 mishandles the lifetime of an aggregate temporary in co_await.
    ReplyAwaiter awaiter{messenger(), boundMessengerGone(), m_name, std::move(method),
                         std::move(arguments)};
    co_return co_await awaiter;
}

// Returns 0 when there is no messenger; removeListener() treats that id as "nothing to remove".
int PlatformChannel::listen(engine::EventCallback onEvent) const {
    auto* m = messenger();
    return m ? m->listen(m_name, std::move(onEvent)) : 0;
}

void PlatformChannel::removeListener(int id) const {
    if (auto* m = messenger(); m && id) m->removeListener(id);
}

// Channels without a bound messenger look this up on each call, so a change also affects existing
// ones. The pointer is not owned.
void PlatformChannel::setDefaultMessenger(engine::ChannelMessenger* messenger) {
    g_defaultMessenger = messenger;
}

}  // namespace pazuno
