// The account-security endpoints of the local API: the profile, the password, the
// account-deletion request, passkeys, devices, two-step verification with an
// authenticator (TOTP) and backup codes, and the profile picture. Each handler reads and
// checks the whole request before it changes anything. What changed is what the next
// sign-in meets: a new password signs in and the old one no longer does; with two-step
// verification on, sign-in asks for a second factor; a revoked device's sessions end.

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QMessageAuthenticationCode>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>
#include <cstring>
#include <memory>

#include <qrencode.h>

#include "support/local_api/local_api_business.h"
#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

namespace {

// The limit is inclusive: 1,048,576 bytes pass and one more is refused.
constexpr qint64 kMaxAvatarBytes = 1024 * 1024;
// The position of a character is its 5-bit value, A being 0 and 7 being 31, so both directions
// work from this one string.
const char* const kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Gathers bytes in buffer and takes 5 bits at a time from the top of the unread ones; bits counts
// those still unread. The byte 'f' (102, 01100110) gives 01100 = 12, M, and leaves 110.
QString base32(const QByteArray& bytes) {
    QString out;
    int buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kBase32[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    // The rest is filled with zero bits on the right: 110 becomes 11000 = 24, Y, so 'f' is "MY".
    // No '=' padding is written.
    if (bits > 0) out += QLatin1Char(kBase32[(buffer << (5 - bits)) & 31]);
    return out;
}

// The reverse of base32: "MY" gives 12 and 24, together 10 bits, of which the upper 8 are 102,
// 'f'. Lower case, spaces and '=' are accepted, and leftover bits short of a byte are dropped.
// Empty text gives an empty array, not nullopt.
std::optional<QByteArray> fromBase32(const QString& text) {
    QByteArray out;
    int buffer = 0;
    int bits = 0;
    for (const QChar c : text.toUpper()) {
        if (c == u'=' || c == u' ') continue;
        const char* at = std::strchr(kBase32, c.toLatin1());
        // toLatin1 gives 0 for a character outside Latin-1, and strchr finds 0 at the string's
        // terminator, which would count as value 32. The second test refuses that case.
        if (!at || c.toLatin1() == 0) return std::nullopt;
        buffer = (buffer << 5) | int(at - kBase32);
        bits += 5;
        if (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

// Turns a counter into a six-digit code as HOTP (RFC 4226) does. The counter has to be hashed as 8
// big-endian bytes, otherwise authenticator apps would show other codes.
QString hotp(const QByteArray& key, quint64 counter) {
    QByteArray message(8, '\0');
    qToBigEndian(counter, message.data());
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
    // The low 4 bits of the last byte choose where to read, 0 to 15. The last byte read is then at
    // most number 18, inside the 20 bytes of a SHA-1 result.
    const int offset = mac.at(mac.size() - 1) & 0x0F;
    // Masking with 0x7F drops the top bit, leaving a 31-bit number that reads the same as signed
    // or unsigned.
    const quint32 binary = (quint32(static_cast<unsigned char>(mac.at(offset)) & 0x7F) << 24) |
                           (quint32(static_cast<unsigned char>(mac.at(offset + 1))) << 16) |
                           (quint32(static_cast<unsigned char>(mac.at(offset + 2))) << 8) |
                           quint32(static_cast<unsigned char>(mac.at(offset + 3)));
    // Keeps the last six decimal digits and fills with zeros on the left: 1000042 becomes
    // "000042", not "42".
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

QString totpAt(const QString& secret, const QDateTime& at) {
    const auto key = fromBase32(secret);
    // A secret that cannot be decoded, or decodes to nothing, gives an empty string in place of a
    // code.
    if (!key || key->isEmpty()) return {};
    // The counter is the number of whole 30-second steps since the epoch: second 59 is in step 1
    // and second 60 begins step 2.
    return hotp(*key, quint64(at.toSecsSinceEpoch() / 30));
}

// Accepts the code of this step and of the steps either side (clock drift).
bool totpMatches(const QString& secret, const QString& code, const QDateTime& now) {
    // At second 65, in step 2, the codes of steps 1, 2 and 3 match.
    for (int step = -1; step <= 1; ++step)
        if (totpAt(secret, now.addSecs(30 * step)) == code) return true;
    return false;
}

// "PZNO-XXXX-XXXX", the codes sign-in accepts as a second factor.
QStringList newBackupCodes() {
    // 24 letters and 8 digits, without I, O, 0 and 1, which are easily mixed up when copied by
    // hand. The bound of 32 below has to equal the length of this string.
    static const char* const alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QStringList codes;
    for (int i = 0; i < 8; ++i) {
        QString code = QStringLiteral("PZNO-");
        for (int j = 0; j < 8; ++j) {
            // Puts the second dash ahead of the fifth random character.
            if (j == 4) code += u'-';
            code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(32)]);
        }
        codes << code;
    }
    return codes;
}

// The QR code of the otpauth link as a PNG: libqrencode's modules (error correction
// level M, the version the link needs), 8 pixels a module, with the quiet zone of 4
// modules around it that scanners expect.
QString qrDataUrl(const QString& otpauth) {
    constexpr int scale = 8;
    constexpr int quietZone = 4;
    const QByteArray text = otpauth.toUtf8();
    // The unique_ptr releases the code with the library's own QRcode_free when the function is
    // left, by fail as well. Version 0 lets the library choose the smallest size that holds the
    // text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    // The lines below use code without another test, so they rely on fail not returning.
    if (!code) fail(500, "QR_FAILED", QStringLiteral("The QR code could not be built."));
    // The margin is counted on both sides: a code 21 modules wide makes a side of 29 and a picture
    // of 232 pixels.
    const int side = code->width + 2 * quietZone;
    QImage image(side * scale, side * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each byte is the module's colour (1: dark).
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quietZone) * scale, (y + quietZone) * scale, scale, scale,
                                 Qt::black);
        }
    }
    // The painter has to finish before the image is saved, since it still holds the image as its
    // paint device.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The address and isTrusted are fixed values in the answer, not something kept per device; the
// rest comes from the record.
Json deviceJson(const Account::Device& d) {
    Json out = Json::object();
    out["deviceId"] = s(d.deviceId);
    out["deviceName"] = s(d.deviceName);
    out["os"] = s(d.os);
    out["browser"] = s(d.browser);
    out["ip"] = "127.0.0.1";
    out["isTrusted"] = true;
    out["firstSeenAt"] = s(isoText(d.firstSeenAt));
    out["lastActiveAt"] = s(isoText(d.lastActiveAt));
    return out;
}

Json passkeyJson(const Account::Passkey& p) {
    return Json{{"id", s(p.id)}, {"name", s(p.name)}, {"createdAt", s(isoText(p.createdAt))}};
}

// Brings the spellings of a number to one form, so that two can be compared: "+234 801-234-5678",
// "2348012345678" and "8012345678" all become "08012345678". The country code is handled before
// the last rule, which would otherwise just put a 0 in front of it. Empty stays empty; the length
// is left to the caller.
QString nationalNumber(QString phone) {
    phone.remove(QRegularExpression(QStringLiteral("[\\s\\-()]")));
    if (phone.startsWith(QLatin1String("+234"))) return u'0' + phone.mid(4);
    if (phone.startsWith(QLatin1String("234"))) return u'0' + phone.mid(3);
    if (!phone.isEmpty() && !phone.startsWith(u'0')) return u'0' + phone;
    return phone;
}

// The password rules of the sign-up: 8 or more characters, a capital and a digit.
void checkNewPassword(const QString& password) {
    static const QRegularExpression capital(QStringLiteral("[A-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (password.size() < 8) invalid(QStringLiteral("Password must be at least 8 characters"));
    if (!capital.match(password).hasMatch())
        invalid(QStringLiteral("Password must contain at least one uppercase letter"));
    if (!digit.match(password).hasMatch())
        invalid(QStringLiteral("Password must contain at least one number"));
}

// Judges by the leading bytes of the content, not by a file name or a type the client declares. An
// empty result means none of the four formats.
QByteArray pictureType(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.startsWith("\xFF\xD8\xFF")) return "image/jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "image/gif";
    // Bytes 4 to 7 of a RIFF file hold its size and vary, so the check skips them and reads the
    // format name at 8.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "image/webp";
    return {};
}

}  // namespace

// Ties the session to the device the client names at sign-in, which is how revoking a device later
// finds the sessions to end. Without a deviceId the session stays untied and no device is listed.
void noteSignInDevice(Account& account, Session& session, const Json& body, const QDateTime& now) {
    const QString deviceId = optionalText(body, "deviceId").trimmed();
    if (deviceId.isEmpty()) return;
    session.deviceId = deviceId;
    for (Account::Device& d : account.devices) {
        if (d.deviceId != deviceId) continue;
        // A known device just gets a new activity time; its name, system and browser stay as first
        // recorded, and no second entry appears.
        d.lastActiveAt = now;
        return;
    }
    Account::Device device;
    device.deviceId = deviceId;
    device.deviceName = optionalText(body, "deviceName");
    device.os = optionalText(body, "os");
    device.browser = optionalText(body, "browser");
    device.firstSeenAt = device.lastActiveAt = now;
    account.devices << device;
}

void installAccountEndpoints(AccountModel m) {
    // The handlers share ownership of the model, so it outlives this call for as long as one of
    // them is registered.
    auto model = std::make_shared<AccountModel>(std::move(m));
    const auto& on = model->on;

    on("PUT", QStringLiteral("/auth/account/profile"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString first = optionalText(body, "firstName").trimmed();
        const QString last = optionalText(body, "lastName").trimmed();
        const QString phoneGiven = optionalText(body, "phone").trimmed();
        const QString token = optionalText(body, "phoneVerificationToken");
        // A field left out means no change, whereas one that is present must hold a real name: ""
        // and "A" are both refused.
        if (body.contains("firstName") && first.size() < 2)
            invalid(QStringLiteral("First name must be at least 2 characters"));
        if (body.contains("lastName") && last.size() < 2)
            invalid(QStringLiteral("Last name must be at least 2 characters"));
        QString phone;
        if (!phoneGiven.isEmpty()) {
            // From here on the number is in national form, and so is what gets stored. An empty
            // phone skips the block and leaves the stored one alone.
            phone = nationalNumber(phoneGiven);
            static const QRegularExpression shape(QStringLiteral("^0\\d{10}$"));
            if (!shape.match(phone).hasMatch())
                invalid(QStringLiteral("Enter an 11-digit Nigerian number, like 08012345678"));
            // Both sides are normalised, so sending the present number in another spelling needs
            // no verification token.
            if (phone != nationalNumber(c.account->phone)) {
                if (token.isEmpty())
                    fail(400, "PHONE_VERIFICATION_REQUIRED",
                         QStringLiteral("Verify your new phone number first."));
                const std::optional<QString> proven = model->provenContact(token);
                if (!proven)
                    fail(400, "VERIFICATION_TOKEN_INVALID",
                         QStringLiteral("Your phone verification has expired. Verify your number again."));
                // The proof must be for this very number; a valid token earned with another one is
                // refused and not spent.
                if (*proven != phone)
                    fail(400, "VERIFICATION_MISMATCH",
                         QStringLiteral("The verified number is not the one you entered."));
            }
        }
        // Everything is checked: now the change.
        if (!first.isEmpty()) c.account->firstName = first;
        if (!last.isEmpty()) c.account->lastName = last;
        // Repeats the comparison from above because the token is to be spent only when the number
        // really changes; on an unchanged number it would not have been checked.
        if (!phone.isEmpty() && phone != nationalNumber(c.account->phone)) {
            c.account->phone = phone;
            model->spendProof(token);
        }
        c.account->updatedAt = model->now();
        return okAnswer(Json{{"message", "Profile updated successfully."}},
                        QStringLiteral("Profile updated successfully."));
    });

    on("PUT", QStringLiteral("/auth/account/password"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString current = requiredText(body, "currentPassword");
        const QString next = requiredText(body, "newPassword");
        // The new password's rules come first, so a weak one is reported even when the current
        // password is wrong too.
        checkNewPassword(next);
        if (!model->passwordMatches(*c.account, current))
            fail(400, "INVALID_PASSWORD", QStringLiteral("Your current password is not correct."));
        // By now current is known to be the real password, so comparing the two texts tells
        // whether anything would change.
        if (current == next)
            invalid(QStringLiteral("Choose a password you have not used here."));
        model->setPassword(*c.account, next);
        c.account->updatedAt = model->now();
        // The password signs out every session of the account, this one included.
        for (Session* session : model->sessionsOf(c.account->uid)) session->open = false;
        return okAnswer(Json{{"message", "Password changed successfully."}},
                        QStringLiteral("Password changed successfully."));
    });

    // Records the reason and nothing more: the account and its sessions go on working, and a
    // repeated request adds another entry.
    on("DELETE", QStringLiteral("/auth/account"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString reason = requiredText(body, "reason").trimmed();
        if (reason.isEmpty()) invalid(QStringLiteral("reason is required"));
        if (reason.size() > 5000) invalid(QStringLiteral("reason is too long"));
        c.account->deletionRequests << reason;
        return okAnswer(Json{{"message", "Account deletion request submitted."}},
                        QStringLiteral("Account deletion request submitted."));
    });

    on("GET", QStringLiteral("/auth/passkey"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        Json list = Json::array();
        for (const auto& p : c.account->passkeys) list.push_back(passkeyJson(p));
        return okAnswer(Json{{"passkeys", list}}, QStringLiteral("Passkeys"));
    });

    on("DELETE", QStringLiteral("/auth/passkey/{id}"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const QString id = r.params.value(QStringLiteral("id"));
        const auto before = c.account->passkeys.size();
        c.account->passkeys.removeIf([&](const Account::Passkey& p) { return p.id == id; });
        // An unchanged size means nothing matched. The search covers the caller's own passkeys, so
        // the id of someone else's also ends as not found.
        if (c.account->passkeys.size() == before) notFound(QStringLiteral("Passkey"));
        return okAnswer(Json{{"message", "Passkey deleted successfully."}},
                        QStringLiteral("Passkey deleted successfully."));
    });

    on("GET", QStringLiteral("/auth/devices"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        Json list = Json::array();
        for (const auto& d : c.account->devices) list.push_back(deviceJson(d));
        return okAnswer(Json{{"devices", list}}, QStringLiteral("Devices"));
    });

    on("POST", QStringLiteral("/auth/devices/{id}/revoke"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const QString id = r.params.value(QStringLiteral("id"));
        // A session opened without a device has an empty deviceId, which an empty id would equal;
        // the second test keeps that from being reported as the current device.
        if (id == c.session->deviceId && !id.isEmpty())
            invalid(QStringLiteral("This is the device you are using. Sign out instead."));
        const auto before = c.account->devices.size();
        c.account->devices.removeIf([&](const Account::Device& d) { return d.deviceId == id; });
        // Checked before the sessions are touched, so an unknown device leaves everything as it
        // was.
        if (c.account->devices.size() == before) notFound(QStringLiteral("Device"));
        for (Session* session : model->sessionsOf(c.account->uid))
            if (session->deviceId == id) session->open = false;
        return okAnswer(Json{{"message", "Device access revoked successfully."}},
                        QStringLiteral("Device access revoked successfully."));
    });

    on("POST", QStringLiteral("/auth/devices/revoke-others"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString keep = optionalText(body, "currentDeviceId").trimmed();
        if (keep.isEmpty()) invalid(QStringLiteral("currentDeviceId is required"));
        c.account->devices.removeIf([&](const Account::Device& d) { return d.deviceId != keep; });
        // The session making the request is spared by its address as well, since it may carry no
        // deviceId or another one than the body names.
        for (Session* session : model->sessionsOf(c.account->uid))
            if (session->deviceId != keep && session != c.session) session->open = false;
        return okAnswer(Json{{"message", "All other devices revoked successfully."}},
                        QStringLiteral("All other devices revoked successfully."));
    });

    on("POST", QStringLiteral("/auth/mfa/totp/setup"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        // Tests the authenticator secret, not secondFactor, so an account whose second step is an
        // e-mailed code can still set up an authenticator.
        if (!c.account->totpSecret.isEmpty())
            fail(409, "MFA_ALREADY_ENABLED",
                 QStringLiteral("Two-step verification is already on."));
        // 20 bytes are 160 bits, exactly 32 base32 characters with none left over.
        QByteArray key(20, Qt::Uninitialized);
        QRandomGenerator::system()->generate(key.begin(), key.end());
        const QString secret = base32(key);
        // Kept apart from totpSecret until enable has seen a working code, so an abandoned set-up
        // does not alter sign-in. Starting again replaces it, and codes from the earlier QR
        // picture then fail.
        c.account->pendingTotpSecret = secret;
        // Both values go into one arg call on purpose. A '+' in the e-mail is encoded as "%2B",
        // and a second, separate arg call would take its "%2" for the place of the secret.
        const QString otpauth = QStringLiteral("otpauth://totp/Pazuno:%1?secret=%2&issuer=Pazuno")
                                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(c.account->email)), secret);
        return okAnswer(Json{{"secret", s(secret)},
                             {"qrCodeDataUrl", s(qrDataUrl(otpauth))},
                             {"otpauthUrl", s(otpauth)}},
                        QStringLiteral("Scan the QR code with your authenticator app"));
    });

    on("POST", QStringLiteral("/auth/mfa/totp/enable"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString code = requiredText(body, "code").trimmed();
        if (c.account->pendingTotpSecret.isEmpty())
            fail(400, "MFA_SETUP_REQUIRED", QStringLiteral("Start the set-up again."));
        static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
        // The shape is checked before the comparison, because totpAt returns an empty string for a
        // secret it cannot read and an empty code would equal that.
        if (!sixDigits.match(code).hasMatch())
            invalid(QStringLiteral("Enter the 6-digit code from your app."));
        if (!totpMatches(c.account->pendingTotpSecret, code, model->now()))
            fail(400, "INVALID_MFA_CODE", QStringLiteral("The verification code is not correct"));
        // The secret moves from pending to active, so the same set-up cannot be enabled twice; a
        // repeat gets MFA_SETUP_REQUIRED.
        c.account->totpSecret = c.account->pendingTotpSecret;
        c.account->pendingTotpSecret.clear();
        c.account->secondFactor = true;
        c.account->backupCodes = newBackupCodes();
        Json codes = Json::array();
        for (const QString& code2 : c.account->backupCodes) codes.push_back(s(code2));
        return okAnswer(Json{{"backupCodes", codes}},
                        QStringLiteral("Two-step verification is on"));
    });

    on("POST", QStringLiteral("/auth/mfa/disable"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const Json body = bodyObject(r);
        const QString password = requiredText(body, "password");
        // The password is checked before the state, so a wrong one gets the same answer whether
        // two-step verification is on or off.
        if (!model->passwordMatches(*c.account, password))
            fail(400, "INVALID_PASSWORD", QStringLiteral("Your password is not correct."));
        if (!c.account->secondFactor)
            fail(409, "MFA_NOT_ENABLED", QStringLiteral("Two-step verification is already off."));
        c.account->secondFactor = false;
        // Besides ending the second step, an empty totpSecret is what lets setup run again; while
        // it is filled, setup answers 409.
        c.account->totpSecret.clear();
        c.account->backupCodes.clear();
        return okAnswer(Json{{"message", "2FA disabled successfully."}},
                        QStringLiteral("2FA disabled successfully."));
    });

    on("POST", QStringLiteral("/auth/mfa/backup-codes/regenerate"),
       [model](const RecordedRequest& r) {
           const Caller c = model->caller(r);
           if (!c.account->secondFactor)
               fail(409, "MFA_NOT_ENABLED", QStringLiteral("Turn on two-step verification first."));
           // Replaces the whole list, so codes from the earlier one, used or not, no longer belong
           // to the account.
           c.account->backupCodes = newBackupCodes();
           Json codes = Json::array();
           for (const QString& code : c.account->backupCodes) codes.push_back(s(code));
           return okAnswer(Json{{"backupCodes", codes}}, QStringLiteral("New backup codes"));
       });

    on("POST", QStringLiteral("/upload/profile-picture"), [model](const RecordedRequest& r) {
        const Caller c = model->caller(r);
        const MultipartBody form = readMultipart(r);
        // The count is tested first, which is why first() can be called on the list here and
        // below.
        if (form.files.size() != 1 || form.files.first().field != QLatin1String("avatar"))
            invalid(QStringLiteral("Send one picture in the field avatar"));
        const QByteArray bytes = form.files.first().bytes;
        if (bytes.isEmpty()) invalid(QStringLiteral("The picture is empty"));
        if (bytes.size() > kMaxAvatarBytes)
            invalid(QStringLiteral("The picture must be 1 MB or smaller"));
        const QByteArray type = pictureType(bytes);
        if (type.isEmpty())
            invalid(QStringLiteral("The picture must be a JPEG, PNG, WebP or GIF image"));
        const QString path = QStringLiteral("/uploads/avatars/") + c.account->uid;
        c.account->avatarBytes = bytes;
        c.account->avatarType = type;
        // The random suffix makes a new address for each upload, so a client that caches pictures
        // by address fetches the new one. The path in the answer leaves it out.
        c.account->avatarUrl = model->baseUrl() + path + QStringLiteral("?v=") + randomHex(4);
        return okAnswer(Json{{"url", s(c.account->avatarUrl)}, {"path", s(path)}},
                        QStringLiteral("Profile picture uploaded"));
    });

    // Pictures are fetched without credentials, like any picture on the web.
    on("GET", QStringLiteral("/uploads/avatars/{uid}"), [model](const RecordedRequest& r) {
        const Account* a = model->account(r.params.value(QStringLiteral("uid")));
        // An unknown account and one without a picture give the same answer.
        if (!a || a->avatarBytes.isEmpty()) notFound(QStringLiteral("Picture"));
        FakeResponse picture;
        picture.status = 200;
        picture.body = a->avatarBytes;
        // Sends the type found in the bytes at upload. The body is the raw picture, not the JSON
        // envelope, so the response is put together by hand.
        picture.headers.append({"Content-Type", a->avatarType});
        return picture;
    });
}

// Makes the file-local totpAt reachable from outside, so that LocalApi::totpCode gives tests codes
// from the same calculation that enable checks against.
QString totpCodeAt(const QString& base32Secret, const QDateTime& at) {
    return totpAt(base32Secret, at);
}

}  // namespace pazuno::test::local_api
