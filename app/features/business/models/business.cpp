#include "features/business/models/business.h"

#include <QLocale>

#include "core/utils/app_helper.h"
#include "core/utils/record_json.h"

namespace pazuno::business {

namespace {

[[noreturn]] void wrongKind(const std::string& path, const char* expected, const Json& found) {
    throw JsonReadError(path,
                        std::string("expected ") + expected + ", found " + json::kindName(found));
}

const Json* present(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> text(const Json& object, const char* key, const char* where) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(std::string(where) + "." + key, "string", *v);
    return json::toQString(v->get<std::string>());
}

// The first of the two keys that is present and not null; it must be a number.
Json number(const Json& object, const char* key, const char* fallbackKey) {
    const Json* v = present(object, key);
    const char* used = key;
    if (!v) {
        v = present(object, fallbackKey);
        used = fallbackKey;
    }
    if (!v) return nullptr;
    if (!v->is_number()) wrongKind(std::string("$.") + used, "number", *v);
    return *v;
}

}  // namespace

CreatedAt CreatedAt::fromJson(const Json& value) {
    CreatedAt out;
    if (value.is_string()) {
        // A text that is no date-time stands for the moment it was read.
        const qint64 ms =
            Helper::parseDateTime(value).value_or(QDateTime::currentDateTime()).toMSecsSinceEpoch();
        // Floor division: an instant before the epoch keeps its nanoseconds positive.
        qint64 seconds = ms / 1000;
        qint64 rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            seconds -= 1;
        }
        out.seconds = seconds;
        out.nanoseconds = rest * 1'000'000;
        return out;
    }
    if (value.is_object()) {
        out.seconds = number(value, "_seconds", "seconds");
        out.nanoseconds = number(value, "_nanoseconds", "nanoseconds");
        return out;
    }
    out.seconds = 0;
    out.nanoseconds = 0;
    return out;
}

Json CreatedAt::toJson() const {
    return Json{{"_seconds", seconds}, {"_nanoseconds", nanoseconds}};
}

Business Business::fromJson(const Json& object) {
    constexpr const char* at = "$.data";
    if (!object.is_object()) wrongKind(at, "object", object);
    Business b;
    b.id = text(object, "id", at);
    b.name = text(object, "name", at);
    b.ownerId = text(object, "ownerId", at);
    b.phone = text(object, "phone", at);
    b.address = text(object, "address", at);
    if (const Json* v = present(object, "verified")) {
        if (!v->is_boolean()) wrongKind("$.data.verified", "boolean", *v);
        b.verified = v->get<bool>();
    }
    if (const Json* v = present(object, "createdAt")) b.createdAt = CreatedAt::fromJson(*v);
    if (const Json* v = present(object, "updatedAt")) b.updatedAt = CreatedAt::fromJson(*v);
    b.logo = text(object, "logo", at);
    b.state = text(object, "state", at);
    b.logoUrl = text(object, "logoUrl", at);
    b.logoPath = text(object, "logoPath", at);
    b.referralCode = text(object, "referralCode", at);
    b.email = text(object, "email", at);
    b.type = text(object, "type", at);
    b.description = text(object, "description", at);
    b.city = text(object, "city", at);
    b.defaultLanguage = text(object, "defaultLanguage", at);
    return b;
}

Json Business::toJson() const {
    using record_json::orNull;
    Json out = Json::object();
    out["id"] = orNull(id);
    out["name"] = orNull(name);
    out["ownerId"] = orNull(ownerId);
    out["phone"] = orNull(phone);
    out["address"] = orNull(address);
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

std::optional<QString> Business::resolvedLogoUrl() const {
    if (logoUrl && !logoUrl->isEmpty()) return logoUrl;
    return logo;
}

BusinessProfile BusinessProfile::fromJson(const Json& body) {
    if (!body.is_object()) wrongKind("$", "object", body);
    BusinessProfile out;
    if (const Json* v = present(body, "success")) {
        if (!v->is_boolean()) wrongKind("$.success", "boolean", *v);
        out.success = v->get<bool>();
    }
    if (const Json* v = present(body, "data")) out.data = Business::fromJson(*v);
    if (const Json* v = present(body, "timestamp")) {
        if (!v->is_string()) wrongKind("$.timestamp", "string", *v);
        out.timestamp = Helper::parseDateTime(*v);
    }
    return out;
}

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
