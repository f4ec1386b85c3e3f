#pragma once
// The application side of the device-authentication channel "pazuno/local_auth".
// Nothing here throws: a platform error comes back as a value, and a missing
// plug-in reads as "not supported".

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "pazuno/engine/channels.h"

namespace pazuno {

struct LocalAuthOptions {
    bool useErrorDialogs = false;  // no error dialogs of the platform
    bool stickyAuth = false;       // not kept across interruptions
    bool sensitiveTransaction = true;
    bool biometricOnly = false;  // the device PIN or password is accepted
};

struct LocalAuthResult {
    bool authenticated = false;
    // Set when the platform raised an error instead of answering.
    std::optional<engine::ChannelError> error;
};

class LocalAuthClient {
public:
    // Codes of the platform's errors.
    static constexpr auto notSupported = "not_supported";
    static constexpr auto noCredentials = "no_credentials";
    // No plug-in answered the call.
    static constexpr auto unavailable = "not_implemented";

    // messenger null: the application's default messenger.
    explicit LocalAuthClient(engine::ChannelMessenger* messenger = nullptr);

    // Whether the platform offers device authentication at all.
    QCoro::Task<bool> isDeviceSupported() const;
    // Whether a verification could be asked for now.
    QCoro::Task<bool> canCheck() const;
    QCoro::Task<LocalAuthResult> authenticate(QString reason, LocalAuthOptions options = {}) const;

private:
    engine::ChannelMessenger* m_messenger;
};

}  // namespace pazuno
