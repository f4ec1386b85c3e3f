#pragma once
// The records of a session: the signed-in user, the business of the session
// with its server time stamps, and the answer shape of every request that
// opens or changes a session. Readers are strict: a present value of the
// wrong kind throws JsonReadError, so a damaged record never half-loads.
// Writers keep the documented key order (it is what the secure store holds).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno {

// A server time stamp, read by record_json::lenientTimeStamp: a seconds or nanoseconds value
// that is not a number is left null; a stored session is never refused for it.
using CreatedAt = record_json::TimeStamp;

struct CurrentUser {
    QString uid;
    QString email;
    QString firstName;
    QString lastName;
    QString phone;
    QString businessId;
    QString role = QStringLiteral("salesperson");
    bool isActive = true;
    qint64 tokenVersion = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> avatarUrl;
    QString preferredLanguage = QStringLiteral("en");

    static CurrentUser fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] CurrentUser copyWith(std::optional<QString> preferredLanguage) const;
    // The e-mail address as the per-address keys use it: lower case, trimmed.
    [[nodiscard]] QString normalisedEmail() const;
    friend bool operator==(const CurrentUser&, const CurrentUser&) = default;
};

struct Business {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> ownerId;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> status;
    std::optional<bool> verified;
    std::optional<CreatedAt> createdAt;
    std::optional<CreatedAt> updatedAt;
    std::optional<QString> referralCode;
    std::optional<QString> referredByCode;
    std::optional<QString> referredById;

    static Business fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Business&, const Business&) = default;
};

struct AuthResponse {
    bool success = false;
    std::optional<CurrentUser> user;
    std::optional<Business> business;
    std::optional<QString> token;
    std::optional<QString> refreshToken;
    bool restored = false;
    bool mfaRequired = false;
    std::optional<QString> challengeToken;
    QStringList factors;
    std::optional<QString> factor;
    std::optional<QString> message;
    std::optional<bool> isDeviceVerified;
    bool otpRequired = false;

    // Reads "data" when it is an object, else the answer itself.
    static AuthResponse fromJson(const Json& answer);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const AuthResponse&, const AuthResponse&) = default;
};

// Normalises an e-mail address for the per-address keys: lower case, then trimmed.
QString normaliseEmail(const QString& email);

}  // namespace pazuno
