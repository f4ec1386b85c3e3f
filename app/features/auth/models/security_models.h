#pragma once
// What the account-security requests answer: registered passkeys, the devices
// signed in to the account, and the start of an authenticator set-up. A present
// value of the wrong JSON kind throws JsonReadError (the request then fails).

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

struct PasskeyModel {
    QString id;
    QString name = QStringLiteral("Passkey");
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastUsedAt;

    static PasskeyModel fromJson(const Json& object);
    friend bool operator==(const PasskeyModel&, const PasskeyModel&) = default;
};

struct UserDevice {
    QString deviceId;
    QString deviceName = QStringLiteral("Unknown Device");
    QString os = QStringLiteral("Unknown OS");
    QString browser = QStringLiteral("App");
    QString ip;
    bool isTrusted = false;
    std::optional<QDateTime> firstSeenAt;
    std::optional<QDateTime> lastActiveAt;

    static UserDevice fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const UserDevice&, const UserDevice&) = default;
};

struct TotpSetupData {
    QString secret;
    QString qrCodeDataUrl;
    QString otpauthUrl;

    static TotpSetupData fromJson(const Json& object);
    friend bool operator==(const TotpSetupData&, const TotpSetupData&) = default;
};

}  // namespace pazuno
