/*
 * Registers itself as the method handler of its channel on construction and takes the handler away
 * on destruction. An incoming call is first recorded, then looked up by method name among the
 * answers set through answer(), and replied to within the handler. The messenger is held by
 * reference and must outlive this object.
 */
#pragma once
// Answers one named channel of a LocalMessenger with canned replies and records
// every call, so the application side of a plug-in can be tested without it.

#include <QHash>
#include <QList>
#include <functional>

#include "pazuno/engine/channels.h"

namespace pazuno::test {

class FakeChannel {
public:
    using Answer = std::function<engine::ChannelReply(const QVariant& arguments)>;

    FakeChannel(engine::LocalMessenger& messenger, QString channel)
        : m_messenger(messenger), m_channel(std::move(channel)) {
        m_messenger.setMethodHandler(
            m_channel, [this](const engine::MethodCall& call, engine::MethodResponder responder) {
                m_calls.append(call);
                const auto it = m_answers.constFind(call.method);
                // A method without an answer is reported as not implemented, yet it is already in
                // calls() and counts.
                if (it == m_answers.constEnd()) {
                    responder.notImplemented();
                    return;
                }
                responder.reply((*it)(call.arguments));
            });
    }
    ~FakeChannel() { m_messenger.setMethodHandler(m_channel, nullptr); }
    // The handler captures this, so a copy would leave it pointing at the original.
    FakeChannel(const FakeChannel&) = delete;
    FakeChannel& operator=(const FakeChannel&) = delete;

    void answer(const QString& method, Answer answer) {
        // A second answer for the same method replaces the first.
        m_answers.insert(method, std::move(answer));
    }
    void answer(const QString& method, engine::ChannelReply reply) {
        m_answers.insert(method, [reply](const QVariant&) { return reply; });
    }
    // Pushes an event to the channel's listeners.
    void emitEvent(const QVariant& event) { m_messenger.sendEvent(m_channel, event); }

    [[nodiscard]] const QList<engine::MethodCall>& calls() const { return m_calls; }
    [[nodiscard]] int callCount(const QString& method) const {
        int n = 0;
        for (const auto& c : m_calls) n += c.method == method ? 1 : 0;
        return n;
    }

private:
    engine::LocalMessenger& m_messenger;
    QString m_channel;
    QHash<QString, Answer> m_answers;
    QList<engine::MethodCall> m_calls;
};

}  // namespace pazuno::test
