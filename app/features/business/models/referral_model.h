#pragma once
// The reply of GET "/business/referrals" (also its cached form): the business's referral
// code, six counts by status and the referred businesses. The fields are read from the
// object under "data", or from the reply itself when "data" is absent or null (the cached
// form has none). A value of the wrong kind anywhere (a date sent as a map, a count sent
// as text) fails the whole read (JsonReadError).

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::business {

struct ReferralStats {
    double totalReferred = 0;
    double pending = 0;
    double converted = 0;
    double completed = 0;
    double flagged = 0;
    double noReward = 0;
    static ReferralStats fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ReferralStats&, const ReferralStats&) = default;
};

struct ReferralItem {
    QString referredBusinessId;
    QString referredBusinessName;
    QString status = QStringLiteral("pending");
    std::optional<QDateTime> joinedAt;     // none also for text that does not parse
    std::optional<QDateTime> convertedAt;  // likewise
    static ReferralItem fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ReferralItem&, const ReferralItem&) = default;
};

struct ReferralStatusResponse {
    QString referralCode;
    ReferralStats stats;
    std::vector<ReferralItem> referrals;  // in the order received
    static ReferralStatusResponse fromJson(const Json& reply);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ReferralStatusResponse&, const ReferralStatusResponse&) = default;
};

// The status words (exact, case-sensitive) and how they are shown: "pending" → "Pending",
// "partially_converted" → "1 payment made", "converted" → "Converted", "completed" →
// "Completed", "flagged" → "Flagged", "no_reward" → "No reward"; any other text as it is.
[[nodiscard]] QString referralStatusLabel(const QString& status);
// The tone of a status: warning, info, success, danger or muted (the theme's token names
// "warning", "info", "success", "danger", "textMuted").
[[nodiscard]] QString referralStatusTone(const QString& status);

}  // namespace pazuno::business
