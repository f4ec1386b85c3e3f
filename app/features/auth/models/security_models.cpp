/*
 * Turns the JSON answers about passkeys, signed-in devices and authenticator set-up into records,
 * and writes a device back to JSON. Each reader first makes sure it was given an object, then
 * fills the fields with a fallback for those absent or null. Dates are more forgiving than the
 * rest: an unreadable one is dropped, while text or a flag of the wrong kind throws.
 */
#include "features/auth/models/security_models.h"

#include "core/utils/record_json.h"
#include "features/auth/models/session_records.h"

namespace pazuno {

namespace {

// The text under key: a present value of another kind throws; absent or null, the fallback.
QString text(const Json& object, const char* key, const char* where, const QString& fallback = {}) {
    return record_json::optionalText(object, key, where).value_or(fallback);
}

// Every form the server sends a time stamp in; an unreadable one is none.
std::optional<QDateTime> date(const Json& object, const char* key) {
    return record_json::readTimeStamp(record_json::present(object, key),
                                      {.unreadable = record_json::TimeStampRule::Unreadable::none});
}

}  // namespace

PasskeyModel PasskeyModel::fromJson(const Json& object) {
    // The path handed to the readers is fixed, so it does not say which element of a list is being
    // read.
    constexpr const char* at = "$.passkey";
    record_json::objectAt(object, at);
    PasskeyModel p;
    p.id = text(object, "id", at);
    p.name = text(object, "name", at, QStringLiteral("Passkey"));
    p.createdAt = date(object, "createdAt");
    p.lastUsedAt = date(object, "lastUsedAt");
    return p;
}

UserDevice UserDevice::fromJson(const Json& object) {
    constexpr const char* at = "$.device";
    record_json::objectAt(object, at);
    UserDevice d;
    // The fallback is read even when "deviceId" is there, so an "id" of the wrong kind throws
    // either way.
    d.deviceId = record_json::optionalText(object, "deviceId", at).value_or(text(object, "id", at));
    d.deviceName = text(object, "deviceName", at, QStringLiteral("Unknown Device"));
    d.os = text(object, "os", at, QStringLiteral("Unknown OS"));
    d.browser = text(object, "browser", at, QStringLiteral("App"));
    d.ip = text(object, "ip", at);
    d.isTrusted = record_json::optionalFlag(object, "isTrusted", at).value_or(false);
    d.firstSeenAt = date(object, "firstSeenAt");
    d.lastActiveAt = date(object, "lastActiveAt");
    return d;
}

Json UserDevice::toJson() const {
    Json out = Json::object();
    out["deviceId"] = deviceId.toStdString();
    out["deviceName"] = deviceName.toStdString();
    out["os"] = os.toStdString();
    out["browser"] = browser.toStdString();
    out["ip"] = ip.toStdString();
    out["isTrusted"] = isTrusted;
    // A date that is none is left out, and fromJson reads the missing key as none again.
    if (firstSeenAt) out["firstSeenAt"] = firstSeenAt->toString(Qt::ISODateWithMs).toStdString();
    if (lastActiveAt) out["lastActiveAt"] = lastActiveAt->toString(Qt::ISODateWithMs).toStdString();
    return out;
}

TotpSetupData TotpSetupData::fromJson(const Json& object) {
    constexpr const char* at = "$.data";
    record_json::objectAt(object, at);
    return {text(object, "secret", at), text(object, "qrCodeDataUrl", at),
            text(object, "otpauthUrl", at)};
}

}  // namespace pazuno
