/*
 * Reads the business profile answer strictly and writes it back. BusinessProfile::fromJson checks
 * the outer body and passes "data" on to Business::fromJson, so one bad field inside the business
 * fails the whole answer. The file also holds the choice between the two logo fields and the date
 * text for screens.
 */
#include "features/business/models/business.h"

#include <QLocale>

#include "core/utils/app_helper.h"
#include "core/utils/record_json.h"

namespace pazuno::business {

using namespace record_json;

Business Business::fromJson(const Json& object) {
    constexpr const char* at = "$.data";
    objectAt(object, at);
    Business b;
    b.id = optionalText(object, "id", at);
    b.name = optionalText(object, "name", at);
    b.ownerId = optionalText(object, "ownerId", at);
    b.phone = optionalText(object, "phone", at);
    b.address = optionalText(object, "address", at);
    b.verified = optionalFlag(object, "verified", at);
    // Time stamps are objects with a strict reader of their own; an absent or null key skips it
    // and leaves the member none.
    if (const Json* v = present(object, "createdAt")) b.createdAt = strictTimeStamp(*v);
    if (const Json* v = present(object, "updatedAt")) b.updatedAt = strictTimeStamp(*v);
    b.logo = optionalText(object, "logo", at);
    b.state = optionalText(object, "state", at);
    b.logoUrl = optionalText(object, "logoUrl", at);
    b.logoPath = optionalText(object, "logoPath", at);
    b.referralCode = optionalText(object, "referralCode", at);
    b.email = optionalText(object, "email", at);
    b.type = optionalText(object, "type", at);
    b.description = optionalText(object, "description", at);
    b.city = optionalText(object, "city", at);
    b.defaultLanguage = optionalText(object, "defaultLanguage", at);
    return b;
}

Json Business::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["name"] = orNull(name);
    out["ownerId"] = orNull(ownerId);
    out["phone"] = orNull(phone);
    out["address"] = orNull(address);
    // Keeps false apart from unknown: a business known to be unverified writes false, one without
    // the flag writes null.
    out["verified"] = verified ? Json(*verified) : Json(nullptr);
    out["logo"] = orNull(logo);
    out["state"] = orNull(state);
    out["logoUrl"] = orNull(logoUrl);
    out["logoPath"] = orNull(logoPath);
    out["referralCode"] = orNull(referralCode);
    out["email"] = orNull(email);
    out["type"] = orNull(type);
    out["description"] = orNull(description);
    out["city"] = orNull(city);
    out["defaultLanguage"] = orNull(defaultLanguage);
    out["createdAt"] = record_json::objectOrNull(createdAt);
    out["updatedAt"] = record_json::objectOrNull(updatedAt);
    return out;
}

// An empty logoUrl counts as missing: with logoUrl "" and logo "a.png" the result is "a.png".
std::optional<QString> Business::resolvedLogoUrl() const {
    if (logoUrl && !logoUrl->isEmpty()) return logoUrl;
    return logo;
}

BusinessProfile BusinessProfile::fromJson(const Json& body) {
    objectAt(body, "$");
    BusinessProfile out;
    out.success = optionalFlag(body, "success");
    if (const Json* v = present(body, "data")) out.data = Business::fromJson(*v);
    if (const Json* v = present(body, "timestamp")) {
        // Only text is accepted, so a number such as 1700000000 fails the whole read, while text
        // that is no date-time merely leaves the time stamp none.
        if (!v->is_string()) wrongKind("timestamp", "text", *v);
        out.timestamp = Helper::parseDateTime(*v);
    }
    return out;
}

// The English locale is fixed, so the month abbreviation does not follow the device's language.
QString shortDate(const QDate& day) {
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(QLocale(QLocale::English).monthName(day.month(), QLocale::ShortFormat))
        .arg(day.year());
}

Json BusinessProfile::toJson() const {
    return Json{{"success", success ? Json(*success) : Json(nullptr)},
                {"data", record_json::objectOrNull(data)},
                {"timestamp", record_json::orNull(timestamp)}};
}

}  // namespace pazuno::business
