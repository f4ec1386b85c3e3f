#include "features/auth/models/security_models.h"

#include "features/auth/models/session_records.h"

namespace pazuno {

namespace {

QString text(const json::Reader& r, const char* key, const QString& fallback = {}) {
    return r.optQString(key).value_or(fallback);
}

std::optional<QDateTime> date(const json::Reader& r, const char* key) {
    if (!r.has(key) || r.isNull(key)) return std::nullopt;
    return parseServerDateTime(r.value()[key]);
}

}  // namespace

PasskeyModel PasskeyModel::fromJson(const Json& object) {
    const json::Reader r(object, "$.passkey");
    PasskeyModel p;
    p.id = text(r, "id");
    p.name = text(r, "name", QStringLiteral("Passkey"));
    p.createdAt = date(r, "createdAt");
    p.lastUsedAt = date(r, "lastUsedAt");
    return p;
}

UserDevice UserDevice::fromJson(const Json& object) {
    const json::Reader r(object, "$.device");
    UserDevice d;
    d.deviceId = r.optQString("deviceId").value_or(text(r, "id"));
    d.deviceName = text(r, "deviceName", QStringLiteral("Unknown Device"));
    d.os = text(r, "os", QStringLiteral("Unknown OS"));
    d.browser = text(r, "browser", QStringLiteral("App"));
    d.ip = text(r, "ip");
    d.isTrusted = r.optBoolean("isTrusted").value_or(false);
    d.firstSeenAt = date(r, "firstSeenAt");
    d.lastActiveAt = date(r, "lastActiveAt");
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
    if (firstSeenAt) out["firstSeenAt"] = firstSeenAt->toString(Qt::ISODateWithMs).toStdString();
    if (lastActiveAt) out["lastActiveAt"] = lastActiveAt->toString(Qt::ISODateWithMs).toStdString();
    return out;
}

TotpSetupData TotpSetupData::fromJson(const Json& object) {
    const json::Reader r(object, "$.data");
    return {text(r, "secret"), text(r, "qrCodeDataUrl"), text(r, "otpauthUrl")};
}

}  // namespace pazuno
