/*
 * Builds the account requests, from sign-in and registration to devices, second factor and
 * one-time codes, and reads their answers. An operation fills a JSON body where it needs one,
 * wraps the client call in a lambda and hands it to repo::request with a reader for the answer;
 * the Result holds the value or the failure. Readers throw when the answer has a shape they cannot
 * use. Except in the session answers, "data" must be an object when it is present. Nothing is kept
 * between calls: the client is looked up in the registry when a request is sent.
 */
#include "features/auth/repo/auth_repo.h"

#include <QUrl>
#include <functional>

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/network/session_hooks.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

namespace {

// Throws when the answer is not an object. The reference points into the response, so it must not
// outlive it; the same goes for the pointers dataOf takes from it.
const Json& objectBody(const ApiResponse& response) { return objectAt(response.data, "$"); }

// "data" when present (it must then be an object); nothing when absent or null.
const Json* dataOf(const Json& body) { return optionalObject(body, "data"); }

// The answer's message ("data"."message", else "message"), or the default text.
QString messageOf(const ApiResponse& response, const char* fallback) {
    const Json& body = objectBody(response);
    // The inner message is preferred and the envelope's is the second choice. A "message" of the
    // wrong kind throws here, where dataMessageRequest would fall back to its default text.
    for (const Json* source : {dataOf(body), &body}) {
        if (!source) continue;
        if (auto message = optionalText(*source, "message")) return *message;
    }
    return QString::fromUtf8(fallback);
}

// The list under "data".key, each element in its text form.
QStringList textList(const Json* data, const char* key) {
    QStringList out;
    // An answer without "data" gives an empty list, not a failure.
    if (!data) return out;
    for (const Json* element : arrayElements(*data, key)) out << jsonText(*element);
    return out;
}

// Reads the records under "data".key through T::fromJson. One element that cannot be read throws,
// so the caller gets the whole list or a failure, never a shortened list. Without "data" the list
// is empty.
template <class T>
std::vector<T> recordList(const Json* data, const char* key) {
    std::vector<T> out;
    if (!data) return out;
    for (const Json* element : arrayElements(*data, key)) out.push_back(T::fromJson(*element));
    return out;
}

// Writes the key even for an empty text, which suits fields the request always carries.
void putText(Json& body, const char* key, const QString& value) { body[key] = value.toStdString(); }

// Leaves the key out for none and for an empty text alike, so the server never receives "" for an
// optional field. A plain QString converts to the optional parameter, which lets profileUpdateBody
// pass its trimmed texts directly.
void putIfNotEmpty(Json& body, const char* key, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) body[key] = value->toStdString();
}

using Send = std::function<QCoro::Task<ApiResponse>()>;

// A request whose value is the answer's message, or the default text.
QCoro::Task<Result<QString>> messageRequest(Send send, const char* fallback) {
    // The lambda keeps the pointer, not a copy of the text, and may run after this function has
    // returned. The default text must therefore outlive the request, as the string literals passed
    // in this file do.
    return repo::request<QString>(std::move(send), [fallback](const ApiResponse& response) {
        return messageOf(response, fallback);
    });
}

// The answer's "data"."message" only (a top-level message is the envelope's, not the
// operation's), when it is text; else the default text.
QCoro::Task<Result<QString>> dataMessageRequest(Send send, const char* fallback) {
    return repo::request<QString>(std::move(send), [fallback](const ApiResponse& response) {
        const Json* data = dataOf(objectBody(response));
        // {"message": "OK"} without "data" gives the default text, and so does a "data"."message"
        // that is a number: onlyText yields none for another kind.
        return (data ? onlyText(*data, "message") : std::nullopt)
            .value_or(QString::fromUtf8(fallback));
    });
}

// The verification token at "data".<key>. An answer without a non-empty text there fails
// the read, which Failure::fromException makes the generic text with no status and no
// server code.
QCoro::Task<Result<QString>> verificationRequest(Send send, const char* key) {
    // As with the default texts, key is kept as a pointer and has to outlive the request. Absent,
    // null, empty and non-text values all end in the same error, so a successful result is never
    // an empty token.
    return repo::request<QString>(std::move(send), [key](const ApiResponse& response) {
        const Json* data = dataOf(objectBody(response));
        const QString text = (data ? onlyText(*data, key) : std::nullopt).value_or(QString());
        if (text.isEmpty()) throw JsonReadError(std::string("$.data.") + key, "missing");
        return text;
    });
}

// An answer that is the session itself.
AuthResponse sessionOf(const ApiResponse& response) {
    // Shared by sign-in, registration and the second-factor check. It goes around dataOf, so a
    // "data" that is not an object does not throw here: AuthResponse then reads the envelope
    // itself.
    return AuthResponse::fromJson(objectBody(response));
}

}  // namespace

// ---- acquisition sources

const std::vector<AcquisitionSource>& acquisitionSources() {
    // Built on the first call and shared afterwards, so the reference stays valid while the
    // program runs. The list is not derived from the enum: a new source has to be added here as
    // well as to the two switches below.
    static const std::vector<AcquisitionSource> all{AcquisitionSource::facebook,
                                                    AcquisitionSource::instagram,
                                                    AcquisitionSource::tiktok,
                                                    AcquisitionSource::google,
                                                    AcquisitionSource::youtube,
                                                    AcquisitionSource::whatsapp,
                                                    AcquisitionSource::friendOrBusiness,
                                                    AcquisitionSource::marketer,
                                                    AcquisitionSource::other};
    return all;
}

// These texts are what registration sends, so they must stay as the server knows them, whatever
// the labels say. Note that friendOrBusiness goes out as "friend".
QString acquisitionSourceWireText(AcquisitionSource source) {
    switch (source) {
        case AcquisitionSource::facebook:
            return QStringLiteral("facebook");
        case AcquisitionSource::instagram:
            return QStringLiteral("instagram");
        case AcquisitionSource::tiktok:
            return QStringLiteral("tiktok");
        case AcquisitionSource::google:
            return QStringLiteral("google");
        case AcquisitionSource::youtube:
            return QStringLiteral("youtube");
        case AcquisitionSource::whatsapp:
            return QStringLiteral("whatsapp");
        case AcquisitionSource::friendOrBusiness:
            return QStringLiteral("friend");
        case AcquisitionSource::marketer:
            return QStringLiteral("marketer");
        case AcquisitionSource::other:
            return QStringLiteral("other");
    }
    // Reached only by a value outside the enumerators, which is then sent as "other".
    return QStringLiteral("other");
}

// The texts a person reads, separate from the wire texts so that they can be reworded freely. By
// its label, google also takes in YouTube ads, while youtube remains a source of its own.
QString acquisitionSourceLabel(AcquisitionSource source) {
    switch (source) {
        case AcquisitionSource::facebook:
            return QStringLiteral("Facebook");
        case AcquisitionSource::instagram:
            return QStringLiteral("Instagram");
        case AcquisitionSource::tiktok:
            return QStringLiteral("TikTok");
        case AcquisitionSource::google:
            return QStringLiteral("Google search or YouTube ad");
        case AcquisitionSource::youtube:
            return QStringLiteral("YouTube");
        case AcquisitionSource::whatsapp:
            return QStringLiteral("WhatsApp");
        case AcquisitionSource::friendOrBusiness:
            return QStringLiteral("A friend or another business");
        case AcquisitionSource::marketer:
            return QStringLiteral("A Pazuno marketer");
        case AcquisitionSource::other:
            return QStringLiteral("Somewhere else");
    }
    // A value outside the enumerators has an empty label, although its wire text is "other".
    return {};
}

// ---- request bodies

Json LoginRequest::toJson() const {
    // The address is sent as given: normaliseEmail is not applied here. Email and password are
    // present even when empty, while the device details appear only when they have a text.
    Json body = Json::object();
    putText(body, "email", email);
    putText(body, "password", password);
    putIfNotEmpty(body, "deviceId", deviceId);
    putIfNotEmpty(body, "deviceName", deviceName);
    putIfNotEmpty(body, "os", os);
    putIfNotEmpty(body, "browser", browser);
    return body;
}

Json RegistrationRequest::toJson() const {
    Json body = Json::object();
    putText(body, "email", email);
    putText(body, "password", password);
    putText(body, "businessName", businessName);
    putText(body, "businessType", businessType);
    putText(body, "firstName", firstName);
    putText(body, "lastName", lastName);
    putText(body, "phone", phone);
    putText(body, "address", address);
    putText(body, "city", city);
    putText(body, "state", state);
    // From here on the fields are optional and are left out when empty; those above are always
    // sent, so an empty city goes out as "".
    putIfNotEmpty(body, "referralCode", referralCode);
    putIfNotEmpty(body, "phoneVerificationToken", phoneVerificationToken);
    putIfNotEmpty(body, "deviceId", deviceId);
    putIfNotEmpty(body, "emailOtp", emailOtp);
    putIfNotEmpty(body, "installId", installId);
    // No choice leaves the key out, which keeps an unanswered question apart from the answer
    // "other".
    if (acquisitionSource)
        body["acquisitionSource"] = acquisitionSourceWireText(*acquisitionSource).toStdString();
    return body;
}

// Sends only what has a text after trimming: "  Ada ", "" and " " give {"firstName": "Ada"}. A
// blank field therefore means no change, and this body cannot be used to clear a name or phone
// number. The verification token is not trimmed.
Json profileUpdateBody(const QString& firstName, const QString& lastName, const QString& phone,
                       const std::optional<QString>& phoneVerificationToken) {
    Json body = Json::object();
    putIfNotEmpty(body, "firstName", firstName.trimmed());
    putIfNotEmpty(body, "lastName", lastName.trimmed());
    putIfNotEmpty(body, "phone", phone.trimmed());
    putIfNotEmpty(body, "phoneVerificationToken", phoneVerificationToken);
    return body;
}

// ---- the repository

ApiClient& AuthRepository::api() { return registry().find<ApiClient>(); }

const Json& AuthRepository::answerObject(const ApiResponse& response) {
    return objectBody(response);
}

// The pointer leads into body and is null when "data" is absent or null, so callers have to check
// it and keep body alive.
const Json* AuthRepository::answerData(const Json& body) { return dataOf(body); }

// Encodes an id so that it stays one segment of the path: "a/b" becomes "a%2Fb" and a "?" cannot
// start a query. The encoded form is plain ASCII, so reading it as Latin-1 loses nothing.
QString AuthRepository::pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QCoro::Task<Result<AuthResponse>> AuthRepository::login(LoginRequest request) {
    // The body is built in the capture, while the request parameter still exists; the lambda then
    // owns it and may run later.
    return repo::request<AuthResponse>(
        [body = request.toJson()] { return api().post(QStringLiteral("/auth/login"), body); },
        sessionOf);
}

QCoro::Task<Result<AuthResponse>> AuthRepository::registerAccount(RegistrationRequest request) {
    // Registration is answered in the same shape as sign-in, so its result can be handled the same
    // way.
    return repo::request<AuthResponse>(
        [body = request.toJson()] { return api().post(QStringLiteral("/auth/register"), body); },
        sessionOf);
}

QCoro::Task<Result<CurrentUser>> AuthRepository::getProfile() {
    return repo::request<CurrentUser>(
        [] { return api().get(QStringLiteral("/auth/account/profile")); },
        [](const ApiResponse& response) {
            const Json* data = dataOf(objectBody(response));
            const Json* profile = data ? present(*data, "profile") : nullptr;
            // A missing profile has to fail here. CurrentUser::fromJson fills every absent field,
            // so an empty object would pass as an active salesperson with no uid.
            if (!profile || !profile->is_object()) throw JsonReadError("$.data.profile", "missing");
            return CurrentUser::fromJson(*profile);
        });
}

QCoro::Task<Result<QString>> AuthRepository::updateProfile(
    QString firstName, QString lastName, QString phone,
    std::optional<QString> phoneVerificationToken) {
    // The result is a message, not the changed user; a caller that needs the new values has to ask
    // getProfile.
    Json body = profileUpdateBody(firstName, lastName, phone, phoneVerificationToken);
    return messageRequest(
        [body] { return api().put(QStringLiteral("/auth/account/profile"), body); },
        "Profile updated successfully.");
}

QCoro::Task<Result<QString>> AuthRepository::updatePassword(QString currentPassword,
                                                            QString newPassword) {
    Json body = Json::object();
    putText(body, "currentPassword", currentPassword);
    putText(body, "newPassword", newPassword);
    return messageRequest(
        [body] { return api().put(QStringLiteral("/auth/account/password"), body); },
        "Password changed successfully.");
}

QCoro::Task<Result<QString>> AuthRepository::deleteAccount(QString reason) {
    Json body = Json::object();
    putText(body, "reason", reason);
    return messageRequest(
        [body] { return api().deleteRequest(QStringLiteral("/auth/account"), body); },
        "Account deletion request submitted.");
}

QCoro::Task<Result<std::vector<PasskeyModel>>> AuthRepository::listPasskeys() {
    return repo::request<std::vector<PasskeyModel>>(
        [] { return api().get(QStringLiteral("/auth/passkey")); },
        [](const ApiResponse& response) {
            // One damaged passkey record fails the whole request, while an answer without "data"
            // means no passkeys.
            return recordList<PasskeyModel>(dataOf(objectBody(response)), "passkeys");
        });
}

QCoro::Task<Result<QString>> AuthRepository::deletePasskey(QString id) {
    // Encoded before it joins the path, so whatever the id contains, the request stays under
    // "/auth/passkey/".
    const QString path = QStringLiteral("/auth/passkey/") + pathSegment(id);
    return messageRequest([path] { return api().deleteRequest(path); },
                          "Passkey deleted successfully.");
}

QCoro::Task<Result<std::vector<UserDevice>>> AuthRepository::listDevices() {
    return repo::request<std::vector<UserDevice>>(
        [] { return api().get(QStringLiteral("/auth/devices")); },
        [](const ApiResponse& response) {
            return recordList<UserDevice>(dataOf(objectBody(response)), "devices");
        });
}

QCoro::Task<Result<QString>> AuthRepository::revokeDevice(QString deviceId) {
    // Only the id is encoded: the slashes around it belong to the path. An id of "a/b" gives
    // "/auth/devices/a%2Fb/revoke".
    const QString path =
        QStringLiteral("/auth/devices/") + pathSegment(deviceId) + QStringLiteral("/revoke");
    return messageRequest([path] { return api().post(path); },
                          "Device access revoked successfully.");
}

QCoro::Task<Result<QString>> AuthRepository::revokeOtherDevices(QString currentDeviceId) {
    // Names the device to keep, not those to revoke. It travels in the body, so it needs no path
    // encoding.
    Json body = Json::object();
    putText(body, "currentDeviceId", currentDeviceId);
    return messageRequest(
        [body] { return api().post(QStringLiteral("/auth/devices/revoke-others"), body); },
        "All other devices revoked successfully.");
}

QCoro::Task<Result<TotpSetupData>> AuthRepository::setupTotp() {
    return repo::request<TotpSetupData>(
        [] { return api().post(QStringLiteral("/auth/mfa/totp/setup")); },
        [](const ApiResponse& response) {
            const Json* data = dataOf(objectBody(response));
            // An answer without "data" succeeds with all three texts empty, just as a "data"
            // object lacking those keys does.
            return data ? TotpSetupData::fromJson(*data) : TotpSetupData{};
        });
}

QCoro::Task<Result<QStringList>> AuthRepository::enableTotp(QString code) {
    Json body = Json::object();
    putText(body, "code", code);
    return repo::request<QStringList>(
        [body] { return api().post(QStringLiteral("/auth/mfa/totp/enable"), body); },
        [](const ApiResponse& response) {
            // Turning the second factor on answers with the backup codes, not with a message. They
            // are part of this result alone, as nothing here stores them.
            return textList(dataOf(objectBody(response)), "backupCodes");
        });
}

QCoro::Task<Result<QString>> AuthRepository::disableMfa(QString password) {
    Json body = Json::object();
    putText(body, "password", password);
    return messageRequest([body] { return api().post(QStringLiteral("/auth/mfa/disable"), body); },
                          "2FA disabled successfully.");
}

QCoro::Task<Result<QStringList>> AuthRepository::regenerateBackupCodes() {
    return repo::request<QStringList>(
        [] { return api().post(QStringLiteral("/auth/mfa/backup-codes/regenerate")); },
        [](const ApiResponse& response) {
            // Reads the same key as enableTotp, so both deliver the codes in the same form.
            return textList(dataOf(objectBody(response)), "backupCodes");
        });
}

// ---- password recovery

QCoro::Task<Result<QString>> AuthRepository::forgotPassword(QString email) {
    Json body = Json::object();
    putText(body, "email", email);
    // A top-level message is ignored here, so an envelope text such as "OK" does not replace the
    // default.
    return dataMessageRequest(
        [body] { return api().post(QStringLiteral("/auth/forgot-password"), body); },
        "Password recovery code sent.");
}

QCoro::Task<Result<QString>> AuthRepository::resetPassword(QString email, QString code,
                                                           QString newPassword) {
    Json body = Json::object();
    putText(body, "email", email);
    putText(body, "code", code);
    putText(body, "newPassword", newPassword);
    // The answer is read for its message alone. No session comes out of a reset, so signing in
    // with the new password is a separate request.
    return dataMessageRequest(
        [body] { return api().post(QStringLiteral("/auth/reset-password-with-code"), body); },
        "Password reset successfully.");
}

// ---- second factor

QCoro::Task<Result<AuthResponse>> AuthRepository::verifyMfa(QString challengeToken, QString code,
                                                            QString factor,
                                                            std::optional<QString> deviceId,
                                                            std::optional<QString> deviceName) {
    // Completes a sign-in that was answered with mfaRequired: the challenge token ties the code to
    // that attempt, and the factor says which kind of code it is. The answer is read as a session,
    // like that of login.
    Json body = Json::object();
    putText(body, "challengeToken", challengeToken);
    putText(body, "factor", factor);
    putText(body, "code", code);
    putIfNotEmpty(body, "deviceId", deviceId);
    putIfNotEmpty(body, "deviceName", deviceName);
    return repo::request<AuthResponse>(
        [body] { return api().post(QStringLiteral("/auth/mfa/verify"), body); }, sessionOf);
}

// ---- one-time codes

QCoro::Task<Result<QString>> AuthRepository::sendEmailOtp(QString email) {
    Json body = Json::object();
    putText(body, "email", email);
    return dataMessageRequest(
        [body] { return api().post(QStringLiteral("/auth/email/send-otp"), body); },
        "We sent a 6-digit code to your email.");
}

QCoro::Task<Result<QString>> AuthRepository::verifyEmailOtp(QString email, QString code) {
    Json body = Json::object();
    putText(body, "email", email);
    putText(body, "code", code);
    // The text returned is the token, not a message, although the type is the same as that of
    // sendEmailOtp. It must not be shown to the person.
    return verificationRequest(
        [body] { return api().post(QStringLiteral("/auth/email/verify-otp"), body); },
        "emailVerificationToken");
}

QCoro::Task<Result<QString>> AuthRepository::sendPhoneOtp(QString phone,
                                                          std::optional<QString> installId) {
    Json body = Json::object();
    putText(body, "phone", phone);
    // Left out when there is none, here and in verifyPhoneOtp, so both calls should be given the
    // same value.
    putIfNotEmpty(body, "installId", installId);
    return dataMessageRequest(
        [body] { return api().post(QStringLiteral("/auth/phone/send-otp"), body); },
        "We sent a 6-digit code to your WhatsApp.");
}

QCoro::Task<Result<QString>> AuthRepository::verifyPhoneOtp(QString phone, QString code,
                                                            std::optional<QString> installId) {
    Json body = Json::object();
    putText(body, "phone", phone);
    putText(body, "code", code);
    putIfNotEmpty(body, "installId", installId);
    // The token is read under the same key that the registration and profile bodies send it back
    // under, so the result can be passed on to either unchanged.
    return verificationRequest(
        [body] { return api().post(QStringLiteral("/auth/phone/verify-otp"), body); },
        "phoneVerificationToken");
}

}  // namespace pazuno
