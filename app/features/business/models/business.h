#pragma once
// The business profile as the server keeps it (GET "/business/profile"): the answer
// record BusinessProfile, its Business and that business's time stamps CreatedAt.
// These are records of their own, apart from the session's business of the sign-in
// answer (features/auth/models/session_records.h), hence their own namespace.
// Readers are strict: a present value of the wrong kind fails the read of the whole
// answer with JsonReadError; absent and null keys give none.

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno::business {

// A server time stamp, read by record_json::strictTimeStamp: a seconds or nanoseconds value
// that is not a number fails the record.
using CreatedAt = record_json::TimeStamp;

struct Business {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> ownerId;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<bool> verified;
    std::optional<CreatedAt> createdAt;
    std::optional<CreatedAt> updatedAt;
    std::optional<QString> logo;  // the older logo field
    std::optional<QString> state;
    std::optional<QString> logoUrl;  // the preferred logo field
    std::optional<QString> logoPath;
    std::optional<QString> referralCode;
    std::optional<QString> email;
    std::optional<QString> type;
    std::optional<QString> description;
    std::optional<QString> city;
    std::optional<QString> defaultLanguage;

    static Business fromJson(const Json& object);
    // Every key, null ones too, in the order: id, name, ownerId, phone, address, verified,
    // logo, state, logoUrl, logoPath, referralCode, email, type, description, city,
    // defaultLanguage, createdAt, updatedAt.
    [[nodiscard]] Json toJson() const;
    // The one logo address every reader uses: logoUrl when present and not empty,
    // otherwise logo (which may itself be none or empty).
    [[nodiscard]] std::optional<QString> resolvedLogoUrl() const;
    friend bool operator==(const Business&, const Business&) = default;
};

struct BusinessProfile {
    std::optional<bool> success;
    std::optional<Business> data;        // none for an absent or null "data"
    std::optional<QDateTime> timestamp;  // none when absent, null or not a date-time

    // The whole answer body.
    static BusinessProfile fromJson(const Json& body);
    // "success", "data" (or null) and "timestamp" (ISO-8601 text or null), in this order.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const BusinessProfile&, const BusinessProfile&) = default;
};

// "5 Mar 2024": the day without a leading zero, the English month abbreviation, the year.
[[nodiscard]] QString shortDate(const QDate& day);

}  // namespace pazuno::business
