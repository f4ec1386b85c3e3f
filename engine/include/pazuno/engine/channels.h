#pragma once
// Named message channels: the one road between the application code and the
// platform plug-ins. A call names a channel and a method, carries QVariant
// arguments and is answered asynchronously with a value, a typed platform
// error, or "not implemented" when nothing handles that channel or method.
// Plug-ins may also push events to listeners of a channel (for example a
// change of network connectivity).

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace pazuno::engine {

struct ChannelError {
    QString code;
    QString message;
    QVariant details;
};

// The error code of a call still unanswered when its messenger goes away (the engine
// stopped): the call was never completed, whatever it asked for.
inline constexpr auto channelClosedError = "channel-closed";

// The answer to one method call.
struct ChannelReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    QVariant value;      // set for success
    ChannelError error;  // set for error

    [[nodiscard]] bool ok() const { return kind == Kind::success; }
    static ChannelReply success(QVariant v = {}) { return {Kind::success, std::move(v), {}}; }
    static ChannelReply failure(QString code, QString message, QVariant details = {}) {
        return {Kind::error, {}, {std::move(code), std::move(message), std::move(details)}};
    }
    static ChannelReply notImplemented() { return {}; }
    static ChannelReply closed() {
        return failure(QString::fromLatin1(channelClosedError),
                       QStringLiteral("the engine stopped before the call was answered"));
    }
    [[nodiscard]] bool isClosed() const {
        return kind == Kind::error && error.code == QLatin1String(channelClosedError);
    }
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

// Handed to a method handler; answer exactly once, now or later. A responder
// dropped without an answer replies "not implemented" so no caller waits forever.
class MethodResponder {
public:
    using Sink = std::function<void(ChannelReply)>;
    explicit MethodResponder(Sink sink);
    MethodResponder(MethodResponder&&) noexcept;
    MethodResponder& operator=(MethodResponder&&) noexcept;
    MethodResponder(const MethodResponder&) = delete;
    MethodResponder& operator=(const MethodResponder&) = delete;
    ~MethodResponder();

    void success(QVariant value = {});
    void error(QString code, QString message, QVariant details = {});
    void notImplemented();
    void reply(ChannelReply reply);
    [[nodiscard]] bool answered() const { return !m_sink; }

private:
    Sink m_sink;
};

using MethodHandler = std::function<void(const MethodCall&, MethodResponder)>;
using ReplyCallback = std::function<void(const ChannelReply&)>;
using EventCallback = std::function<void(const QVariant&)>;

class ChannelMessenger {
public:
    virtual ~ChannelMessenger() = default;

    // Application side.
    // The reply callback always runs later from the event loop, never inside the call.
    // Every call is answered exactly once: a call still unanswered when the messenger
    // goes away is answered then with ChannelReply::closed().
    virtual void invokeMethod(const QString& channel, const QString& method,
                              const QVariant& arguments, ReplyCallback onReply) = 0;
    // Returns a listener id for removeListener.
    virtual int listen(const QString& channel, EventCallback onEvent) = 0;
    virtual void removeListener(int listenerId) = 0;

    // Platform side. A null handler removes the channel's handler.
    virtual void setMethodHandler(const QString& channel, MethodHandler handler) = 0;
    virtual void sendEvent(const QString& channel, const QVariant& event) = 0;
};

// The in-process messenger: the engine's own, and what tests use to put fake
// handlers behind a channel. Its destructor delivers the answers still on their way
// and answers every other call in flight with ChannelReply::closed(), so no caller
// waits for ever once the engine has stopped.
class LocalMessenger final : public ChannelMessenger {
public:
    LocalMessenger();
    ~LocalMessenger() override;

    void invokeMethod(const QString& channel, const QString& method, const QVariant& arguments,
                      ReplyCallback onReply) override;
    int listen(const QString& channel, EventCallback onEvent) override;
    void removeListener(int listenerId) override;
    void setMethodHandler(const QString& channel, MethodHandler handler) override;
    void sendEvent(const QString& channel, const QVariant& event) override;

    [[nodiscard]] bool hasHandler(const QString& channel) const;

    // Runs now the calls and answers still waiting in the event loop (and those they
    // lead to), so that handlers still present carry out what was asked of them: the
    // engine does this before its plug-ins go, so a write asked for at window close is
    // written rather than dropped.
    void settle();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Well-known channel names, one per plug-in.
namespace channel {
inline constexpr auto connectivity = "pazuno/connectivity";
inline constexpr auto fileSelector = "pazuno/file_selector";
inline constexpr auto firebaseCore = "pazuno/firebase_core";
inline constexpr auto remoteConfig = "pazuno/firebase_remote_config";
inline constexpr auto secureStorage = "pazuno/secure_storage";
inline constexpr auto localAuth = "pazuno/local_auth";
inline constexpr auto printing = "pazuno/printing";
inline constexpr auto share = "pazuno/share";
inline constexpr auto urlLauncher = "pazuno/url_launcher";
inline constexpr auto notifications = "pazuno/notifications";
}  // namespace channel

}  // namespace pazuno::engine
