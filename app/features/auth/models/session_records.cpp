/*
 * Reads and writes the user, the business and the session answer as JSON. AuthResponse::fromJson
 * finds the part of the answer that holds the session, accepts two spellings for many keys, and
 * passes the nested objects to the CurrentUser and Business readers. The writers use one spelling
 * and one layout, which the readers accept in turn. Defaults stand in for absent or null values,
 * while a wrong kind is mostly an error.
 */
#include "features/auth/models/session_records.h"

#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

namespace {

// The first of the sources that is present and not null.
const Json* firstPresent(std::initializer_list<std::pair<const Json*, const char*>> sources) {
    // The order of the list is the order of preference, and a null does not end the search:
    // {"token": null, "access_token": "x"} gives "x". The kind is not checked here, so a first
    // match of the wrong kind makes the caller's reader throw instead of trying the next source.
    for (const auto& [object, key] : sources) {
        if (const Json* v = object ? present(*object, key) : nullptr) return v;
    }
    return nullptr;
}

}  // namespace

QString normaliseEmail(const QString& email) { return email.toLower().trimmed(); }

// ---- CurrentUser

CurrentUser CurrentUser::fromJson(const Json& object) {
    if (!object.is_object()) wrongKind("user", "object", object);
    CurrentUser u;
    // "id" is looked at only when "uid" is absent or null, so with a "uid" present a damaged "id"
    // goes unnoticed.
    if (auto uid = optionalText(object, "uid"))
        u.uid = *uid;
    else
        u.uid = optionalText(object, "id").value_or(QString());
    u.email = optionalText(object, "email").value_or(QString());
    u.firstName = optionalText(object, "firstName").value_or(QString());
    u.lastName = optionalText(object, "lastName").value_or(QString());
    u.phone = optionalText(object, "phone").value_or(QString());
    u.businessId = optionalText(object, "businessId").value_or(QString());
    u.role = optionalText(object, "role").value_or(QStringLiteral("salesperson"));
    u.isActive = optionalFlag(object, "isActive").value_or(true);
    u.tokenVersion = optionalInteger(object, "tokenVersion").value_or(u.tokenVersion);
    // Every form the server sends; absent or unreadable, the present moment.
    constexpr TimeStampRule userDates{.unreadable = TimeStampRule::Unreadable::now};
    // One reading of the clock serves both dates, so a record with neither gets the same moment
    // twice. Reading that record again later gives other dates, and the two users then compare as
    // different.
    const QDateTime now = QDateTime::currentDateTime();
    u.createdAt = readTimeStamp(present(object, "createdAt"), userDates).value_or(now);
    u.updatedAt = readTimeStamp(present(object, "updatedAt"), userDates).value_or(now);
    u.avatarUrl = optionalText(object, "avatarUrl");
    u.preferredLanguage = optionalText(object, "preferredLanguage").value_or(QStringLiteral("en"));
    return u;
}

Json CurrentUser::toJson() const {
    Json out = Json::object();
    out["uid"] = uid.toStdString();
    out["email"] = email.toStdString();
    out["firstName"] = firstName.toStdString();
    out["lastName"] = lastName.toStdString();
    out["phone"] = phone.toStdString();
    out["businessId"] = businessId.toStdString();
    out["role"] = role.toStdString();
    out["isActive"] = isActive;
    out["tokenVersion"] = tokenVersion;
    out["createdAt"] = isoText(createdAt).toStdString();
    out["updatedAt"] = isoText(updatedAt).toStdString();
    if (avatarUrl) out["avatarUrl"] = avatarUrl->toStdString();
    out["preferredLanguage"] = preferredLanguage.toStdString();
    return out;
}

// Without a language the copy equals the original. With one, only the language differs: updatedAt
// is not moved.
CurrentUser CurrentUser::copyWith(std::optional<QString> language) const {
    CurrentUser copy = *this;
    if (language) copy.preferredLanguage = *language;
    return copy;
}

QString CurrentUser::normalisedEmail() const { return normaliseEmail(email); }

// ---- Business

Business Business::fromJson(const Json& object) {
    if (!object.is_object()) wrongKind("business", "object", object);
    Business b;
    b.id = optionalText(object, "id");
    b.name = optionalText(object, "name");
    b.ownerId = optionalText(object, "ownerId");
    b.phone = optionalText(object, "phone");
    b.address = optionalText(object, "address");
    b.city = optionalText(object, "city");
    b.state = optionalText(object, "state");
    b.status = optionalText(object, "status");
    b.verified = optionalFlag(object, "verified");
    // Unlike the user's dates, a missing one stays none and is never replaced by the present
    // moment.
    if (const Json* v = present(object, "createdAt")) b.createdAt = lenientTimeStamp(*v);
    if (const Json* v = present(object, "updatedAt")) b.updatedAt = lenientTimeStamp(*v);
    b.referralCode = optionalText(object, "referralCode");
    b.referredByCode = optionalText(object, "referredByCode");
    b.referredById = optionalText(object, "referredById");
    return b;
}

Json Business::toJson() const {
    Json out = Json::object();
    // The keys down to "updatedAt" are always written, as null when there is no value, while the
    // three referral keys are left out. Both forms read back as none.
    out["id"] = orNull(id);
    out["name"] = orNull(name);
    out["ownerId"] = orNull(ownerId);
    out["phone"] = orNull(phone);
    out["address"] = orNull(address);
    out["city"] = orNull(city);
    out["state"] = orNull(state);
    out["status"] = orNull(status);
    out["verified"] = verified ? Json(*verified) : Json(nullptr);
    out["createdAt"] = createdAt ? createdAt->toJson() : Json(nullptr);
    out["updatedAt"] = updatedAt ? updatedAt->toJson() : Json(nullptr);
    if (referralCode) out["referralCode"] = referralCode->toStdString();
    if (referredByCode) out["referredByCode"] = referredByCode->toStdString();
    if (referredById) out["referredById"] = referredById->toStdString();
    return out;
}

// ---- AuthResponse

AuthResponse AuthResponse::fromJson(const Json& answer) {
    if (!answer.is_object()) wrongKind("answer", "object", answer);
    const Json* dataMember = present(answer, "data");
    // An empty "data" object still counts: {"data": {}, "token": "x"} gives no token, because the
    // token is looked for in d alone. With "data" absent, null or a text, the same top-level token
    // is found.
    const Json& d = dataMember && dataMember->is_object() ? *dataMember : answer;
    AuthResponse r;
    // "success" when true or false, else whether "status" is the text "success".
    r.success = optionalFlag(answer, "success")
                    .value_or(lenientText(answer, "status") == QLatin1String("success"));
    // A "user" or "business" that is not an object is skipped here, so the wrong-kind error at the
    // top of their readers is not reached from this path.
    if (const Json* u = present(d, "user"); u && u->is_object()) r.user = CurrentUser::fromJson(*u);
    if (const Json* b = present(d, "business"); b && b->is_object())
        r.business = Business::fromJson(*b);
    // The second argument is a fixed label, the same whichever spelling was found.
    r.token = optionalText(firstPresent({{&d, "token"}, {&d, "access_token"}}), "token");
    r.refreshToken =
        optionalText(firstPresent({{&d, "refreshToken"}, {&d, "refresh_token"}}), "refreshToken");
    r.restored = optionalFlag(firstPresent({{&d, "restored"}, {&answer, "restored"}}), "restored")
                     .value_or(false);
    // The inner object wins over the envelope, and false counts as present: false in "data" with
    // true beside it gives false. When d is the answer itself, the last two sources repeat the
    // first two and change nothing.
    r.mfaRequired = optionalFlag(firstPresent({{&d, "mfaRequired"},
                                               {&d, "mfa_required"},
                                               {&answer, "mfaRequired"},
                                               {&answer, "mfa_required"}}),
                                 "mfaRequired")
                        .value_or(false);
    r.challengeToken = optionalText(firstPresent({{&d, "challengeToken"},
                                                  {&d, "challenge_token"},
                                                  {&answer, "challengeToken"},
                                                  {&answer, "challenge_token"}}),
                                    "challengeToken");
    if (const Json* f = firstPresent({{&d, "factors"}, {&d, "available_factors"}})) {
        // A single text in place of the list throws. The elements are not checked for kind, as
        // jsonText turns each into text.
        if (!f->is_array()) wrongKind("factors", "array", *f);
        for (const Json& e : *f) r.factors << jsonText(e);
    }
    r.factor = optionalText(firstPresent({{&d, "factor"}, {&answer, "factor"}}), "factor");
    r.message = optionalText(firstPresent({{&d, "message"}, {&answer, "message"}}), "message");
    // Stays optional, so an answer that says nothing about the device can be told from one that
    // says false.
    r.isDeviceVerified = optionalFlag(firstPresent({{&d, "isDeviceVerified"},
                                                    {&d, "is_device_verified"},
                                                    {&answer, "isDeviceVerified"},
                                                    {&answer, "is_device_verified"}}),
                                      "isDeviceVerified");
    // Looked for in d alone and under one spelling: beside a "data" object, a top-level
    // "otpRequired" is not seen.
    r.otpRequired = optionalFlag(present(d, "otpRequired"), "otpRequired").value_or(false);
    return r;
}

Json AuthResponse::toJson() const {
    // The session is always nested under "data", even when that ends up empty. False flags and an
    // empty factor list are left out, because fromJson reads the missing keys as those same
    // values.
    Json data = Json::object();
    if (user) data["user"] = user->toJson();
    if (business) data["business"] = business->toJson();
    if (token) data["token"] = token->toStdString();
    if (refreshToken) data["refreshToken"] = refreshToken->toStdString();
    if (mfaRequired) data["mfaRequired"] = true;
    if (challengeToken) data["challengeToken"] = challengeToken->toStdString();
    if (!factors.isEmpty()) {
        Json list = Json::array();
        for (const QString& f : factors) list.push_back(f.toStdString());
        data["factors"] = list;
    }
    if (factor) data["factor"] = factor->toStdString();
    if (message) data["message"] = message->toStdString();
    if (isDeviceVerified) data["isDeviceVerified"] = *isDeviceVerified;
    if (otpRequired) data["otpRequired"] = true;
    Json out = Json::object();
    out["success"] = success;
    out["data"] = data;
    // Written beside "data", where fromJson looks for it after finding none inside.
    out["restored"] = restored;
    return out;
}

}  // namespace pazuno
