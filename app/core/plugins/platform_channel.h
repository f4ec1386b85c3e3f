#pragma once
// The application side of a named message channel. Each plug-in gets one small
// typed client class built on PlatformChannel; nothing in the application code
// talks to a plug-in any other way.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <memory>

#include "pazuno/engine/channels.h"

namespace pazuno {

using engine::ChannelError;
using engine::ChannelReply;

class PlatformChannel {
public:
    // messenger null: the application's default messenger (set by the entry point).
    explicit PlatformChannel(QString name, engine::ChannelMessenger* messenger = nullptr);

    [[nodiscard]] const QString& name() const { return m_name; }

    // Calls method and waits for the reply. With no messenger at all, answers "not implemented";
    // when the messenger this channel was bound to has gone, answers ChannelReply::closed().
    QCoro::Task<ChannelReply> invoke(QString method, QVariant arguments = {}) const;

    int listen(engine::EventCallback onEvent) const;
    void removeListener(int id) const;

    static void setDefaultMessenger(engine::ChannelMessenger* messenger);

private:
    [[nodiscard]] engine::ChannelMessenger* messenger() const;

    // Whether the messenger this channel was bound to has been destroyed since.
    [[nodiscard]] bool boundMessengerGone() const;

    QString m_name;
    engine::ChannelMessenger* m_messenger;
    std::weak_ptr<const void> m_messengerLifetime;
};

}  // namespace pazuno
