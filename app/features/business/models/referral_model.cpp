/*
 * Converts the referral reply between JSON and plain value types, and turns status words into
 * display text. The outer reader selects the object that holds the payload, then passes the stats
 * object and each list element to their own readers. The writers use the same keys as the readers,
 * so a written value can be read back. The label and tone functions depend on nothing but the
 * status word they are given.
 */
#include "features/business/models/referral_model.h"

#include "core/utils/record_json.h"

namespace pazuno::business {

using record_json::numberOr;

ReferralStats ReferralStats::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.stats");
    // The braces fill the struct by position, so this order has to match the declaration order of
    // the fields. All six are doubles, so two swapped entries would still compile.
    return {numberOr(r, "totalReferred"), numberOr(r, "pending"), numberOr(r, "converted"),
            numberOr(r, "completed"),     numberOr(r, "flagged"), numberOr(r, "noReward")};
}

Json ReferralStats::toJson() const {
    return Json{{"totalReferred", totalReferred}, {"pending", pending}, {"converted", converted},
                {"completed", completed},         {"flagged", flagged}, {"noReward", noReward}};
}

ReferralItem ReferralItem::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.referrals[]");
    ReferralItem item;
    item.referredBusinessId =
        record_json::optionalText(r, "referredBusinessId").value_or(QString());
    item.referredBusinessName =
        record_json::optionalText(r, "referredBusinessName").value_or(QString());
    // With no status text the item counts as "pending", the same value as the field's own
    // initialiser.
    item.status = record_json::optionalText(r, "status").value_or(QStringLiteral("pending"));
    item.joinedAt = record_json::optionalDate(r, "joinedAt");
    item.convertedAt = record_json::optionalDate(r, "convertedAt");
    return item;
}

Json ReferralItem::toJson() const {
    return Json{{"referredBusinessId", json::fromQString(referredBusinessId)},
                {"referredBusinessName", json::fromQString(referredBusinessName)},
                {"status", json::fromQString(status)},
                {"joinedAt", record_json::orNull(joinedAt)},
                {"convertedAt", record_json::orNull(convertedAt)}};
}

ReferralStatusResponse ReferralStatusResponse::fromJson(const Json& reply) {
    const Json& r = record_json::dataOrTop(reply);
    ReferralStatusResponse out;
    out.referralCode = record_json::optionalText(r, "referralCode").value_or(QString());
    // Without a stats object the six counts keep their initial zeros, and the rest of the reply is
    // still read.
    if (const Json* stats = record_json::optionalObject(r, "stats"))
        out.stats = ReferralStats::fromJson(*stats);
    out.referrals = record_json::objects<ReferralItem>(
        r, "referrals", [](const Json& e) { return ReferralItem::fromJson(e); });
    return out;
}

Json ReferralStatusResponse::toJson() const {
    // Writes no "data" wrapper; fromJson reads this form through the fallback in dataOrTop.
    return Json{{"referralCode", json::fromQString(referralCode)},
                {"stats", stats.toJson()},
                {"referrals", record_json::objectList(referrals)}};
}

QString referralStatusLabel(const QString& status) {
    if (status == u"pending") return QStringLiteral("Pending");
    if (status == u"partially_converted") return QStringLiteral("1 payment made");
    if (status == u"converted") return QStringLiteral("Converted");
    if (status == u"completed") return QStringLiteral("Completed");
    if (status == u"flagged") return QStringLiteral("Flagged");
    if (status == u"no_reward") return QStringLiteral("No reward");
    return status;
}

QString referralStatusTone(const QString& status) {
    if (status == u"partially_converted" || status == u"converted") return QStringLiteral("info");
    if (status == u"completed") return QStringLiteral("success");
    if (status == u"flagged") return QStringLiteral("danger");
    if (status == u"no_reward") return QStringLiteral("textMuted");
    // Both "pending" and any unknown word end here: "expired" would get the label "expired" and
    // the tone "warning".
    return QStringLiteral("warning");
}

}  // namespace pazuno::business
