// The local API's account-security endpoints over real HTTP: each refused request (a
// table of bad bodies) changes nothing; a new password signs in and the old one no longer
// does; a new phone needs its proof; two-step verification turns on only with the
// authenticator's code (the set-up's QR code is a real one of the otpauth link) and makes sign-in ask for a
// second factor; devices and passkeys are listed and removed; the deletion request keeps
// the reason; the profile picture is stored and served.

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>
#include <QtTest>

#include "support/demo_shop_over_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// This is the password the demo shop is seeded with. The JSON payloads below spell it out as
// "pw-demo-1", so changing it here means changing them too.
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");

QByteArray body(const Json& value) { return json::dumpBytes(value); }
QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }
}  // namespace

// Holds one demo shop per test: init() builds a new one before each test function and each table
// row, so a test may change the password, revoke devices or turn on two-step verification without
// touching the next. Most tests act over HTTP with the token from signIn() and reach into api for
// what the endpoints do not tell, such as the code sent to a phone or the stored deletion
// requests.
class TestLocalApiAccount : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoShopOverHttp> local;
    // Borrowed from local, which owns the object; valid only between init() and cleanup().
    LocalApi* api = nullptr;

    // The token may stay empty for requests made without a session, as the phone proof and the
    // second-factor step are below.
    RawReply call(const QByteArray& method, const QString& path, const QByteArray& payload = {},
                  const QString& token = {},
                  QList<QPair<QByteArray, QByteArray>> headers = {}) {
        return local->call(method, path, payload, token, std::move(headers));
    }
    static Json ok(const RawReply& reply) { return DemoShopOverHttp::ok(reply); }
    // Gives back the raw reply, so a test can look at a refusal (401) or a second-factor challenge
    // as well as at a success. Without a deviceId the device object stays empty.
    RawReply login(const QString& email, const QString& password = kPassword,
                   const QString& deviceId = {}) {
        Json device = Json::object();
        // "dev-here" becomes a device named "Till dev-here", which the device list is later
        // checked against.
        if (!deviceId.isEmpty()) {
            device["deviceId"] = deviceId.toStdString();
            device["deviceName"] = "Till " + deviceId.toStdString();
            device["os"] = "Windows 11";
        }
        return local->login(email, password, device);
    }
    // For sign-ins that must end in a session. Once two-step verification is on, the answer is a
    // challenge, so such a test calls login() itself.
    QString signIn(const QString& email, const QString& password = kPassword,
                   const QString& deviceId = {}) {
        return text(ok(login(email, password, deviceId))["data"]["token"]);
    }
    // Returns the whole profile object, so comparing two of them covers every field in it. The
    // token's session must still be alive, since a refusal does not pass ok().
    Json profile(const QString& token) {
        return ok(call("GET", "/auth/account/profile", {}, token))["data"]["profile"];
    }

    // What a scanner needs of a QR code, short of decoding it: a square of whole modules,
    // 21 + 4k of them, a light quiet zone four modules wide, the three finder squares and
    // the alternating timing lines between them.
    static void verifyQrCodeShape(const QImage& qr) {
        // Checked first because everything below uses the width for both axes. A failing check
        // here returns from this function only; the caller has to ask whether the test has failed.
        QCOMPARE(qr.width(), qr.height());
        const auto darkPixel = [&qr](int x, int y) { return qGray(qr.pixel(x, y)) < 128; };
        // The quiet zone is equally wide on both sides, so the first dark pixel on the diagonal is
        // the finder's outer corner. On an all-light image the walk ends at the width, edge stays
        // 0 and the next check fails.
        int corner = 0;  // the top-left finder's corner, on the diagonal
        while (corner < qr.width() && !darkPixel(corner, corner)) ++corner;
        // The finder is followed by a light separator, so the dark run ends with its edge. A run
        // of 28 pixels gives modules of 4 pixels, and the corner must then lie at 16.
        int edge = 0;  // the finder's top edge is seven modules long
        while (corner + edge < qr.width() && darkPixel(corner + edge, corner)) ++edge;
        // Also keeps module from being 0, which the remainder and the division below could not
        // take.
        QVERIFY2(edge > 0 && edge % 7 == 0, "the finder's edge is seven whole modules");
        const int module = edge / 7;
        QCOMPARE(corner, 4 * module);
        QCOMPARE(qr.width() % module, 0);
        // Takes off the quiet zone, four modules on each side. A picture 37 modules wide leaves n
        // = 29, which is 21 + 4 * 2.
        const int n = qr.width() / module - 8;
        QVERIFY2(n >= 21 && (n - 21) % 4 == 0, qPrintable(QString::number(n)));
        // Walks all four margins at once: i runs along a side and q across the margin, with x and
        // y swapped for the second pixel of each pair. Every pixel is tested here, not just module
        // centres.
        for (int i = 0; i < qr.width(); ++i) {
            for (int q = 0; q < corner; ++q) {
                QVERIFY(!darkPixel(i, q) && !darkPixel(q, i));
                QVERIFY(!darkPixel(i, qr.width() - 1 - q) && !darkPixel(qr.width() - 1 - q, i));
            }
        }
        // Takes module coordinates counted from the finder's corner and samples the middle of the
        // module, away from its borders. With 4-pixel modules and corner 16, module 0 is read at
        // pixel 18.
        const auto dark = [&](int x, int y) {
            return darkPixel(corner + x * module + module / 2, corner + y * module + module / 2);
        };
        // Top left, top right and bottom left; a QR code has no finder in the fourth corner, which
        // is how a scanner tells which way up it is.
        for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 7; ++x) {
                    // A dark outer ring and a dark 3 by 3 core with a light ring between them: (0,
                    // 3) and (3, 3) must be dark, (1, 3) light.
                    const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
                    const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                    QCOMPARE(dark(ox + x, oy + y), ring || core);
                }
            }
        }
        // Row 6 and column 6 between the finders. Modules 0 to 6 belong to the finder and 7 to its
        // separator, so the line starts at 8, dark on even positions; for n = 21 it covers 8 to
        // 12.
        for (int i = 8; i < n - 8; ++i) {
            QCOMPARE(dark(i, 6), i % 2 == 0);
            QCOMPARE(dark(6, i), i % 2 == 0);
        }
    }

private slots:
    void init() {
        local = std::make_unique<DemoShopOverHttp>(kPassword);
        api = local->api.get();
    }
    void cleanup() {
        // Cleared before the shop goes, so that it never points at a destroyed object.
        api = nullptr;
        local.reset();
    }

    void refusedRequestsChangeNothing_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("status");
        // An empty code means that only the status is compared, as in the row whose body is not
        // JSON.
        QTest::addColumn<QString>("code");
        QTest::newRow("profile: one-letter name")
            << QByteArray("PUT") << "/auth/account/profile"
            << QByteArray(R"({"firstName":"A","lastName":"Okafor"})") << 400 << "VALIDATION_ERROR";
        QTest::newRow("profile: new phone without proof")
            << QByteArray("PUT") << "/auth/account/profile"
            << QByteArray(R"({"firstName":"Ada","lastName":"Okafor","phone":"08099990000"})")
            << 400 << "PHONE_VERIFICATION_REQUIRED";
        QTest::newRow("profile: new phone, unknown proof")
            << QByteArray("PUT") << "/auth/account/profile"
            << QByteArray(R"({"firstName":"Ada","lastName":"Okafor","phone":"08099990000","phoneVerificationToken":"vt_x"})")
            << 400 << "VERIFICATION_TOKEN_INVALID";
        QTest::newRow("profile: not JSON") << QByteArray("PUT") << "/auth/account/profile"
                                           << QByteArray("{") << 400 << "";
        // The new password is one that the next test sees accepted, so only the wrong current one
        // can be the cause of the refusal.
        QTest::newRow("password: wrong current")
            << QByteArray("PUT") << "/auth/account/password"
            << QByteArray(R"({"currentPassword":"nope-nope","newPassword":"Abcdefg1"})") << 400
            << "INVALID_PASSWORD";
        // Here the current password is right, so the refusal is about the new one: eight small
        // letters, without the capital and the digit of "Abcdefg1".
        QTest::newRow("password: weak new one")
            << QByteArray("PUT") << "/auth/account/password"
            << QByteArray(R"({"currentPassword":"pw-demo-1","newPassword":"abcdefgh"})") << 400
            << "VALIDATION_ERROR";
        QTest::newRow("password: missing field")
            << QByteArray("PUT") << "/auth/account/password"
            << QByteArray(R"({"currentPassword":"pw-demo-1"})") << 400 << "VALIDATION_ERROR";
        // A reason of blanks counts as none.
        QTest::newRow("deletion: no reason") << QByteArray("DELETE") << "/auth/account"
                                             << QByteArray(R"({"reason":"  "})") << 400
                                             << "VALIDATION_ERROR";
        QTest::newRow("enable without set-up")
            << QByteArray("POST") << "/auth/mfa/totp/enable" << QByteArray(R"({"code":"123456"})")
            << 400 << "MFA_SETUP_REQUIRED";
        // The password is right, so the 409 answers the state of the account and not the
        // credentials.
        QTest::newRow("disable when off") << QByteArray("POST") << "/auth/mfa/disable"
                                          << QByteArray(R"({"password":"pw-demo-1"})") << 409
                                          << "MFA_NOT_ENABLED";
        QTest::newRow("new codes when off")
            << QByteArray("POST") << "/auth/mfa/backup-codes/regenerate" << QByteArray() << 409
            << "MFA_NOT_ENABLED";
        QTest::newRow("unknown passkey") << QByteArray("DELETE") << "/auth/passkey/pk_none"
                                         << QByteArray() << 404 << "NOT_FOUND";
        QTest::newRow("unknown device") << QByteArray("POST") << "/auth/devices/none/revoke"
                                        << QByteArray() << 404 << "NOT_FOUND";
        QTest::newRow("others without this device")
            << QByteArray("POST") << "/auth/devices/revoke-others" << QByteArray(R"({})") << 400
            << "VALIDATION_ERROR";
    }
    void refusedRequestsChangeNothing() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, payload);
        QFETCH(int, status);
        QFETCH(QString, code);
        const QString token = signIn(kAdmin);
        // Taken before the request, with the same token that reads the profile again afterwards;
        // the second read therefore also shows that the refusal did not end the session.
        const Json before = profile(token);
        const RawReply reply = call(method, path, payload, token);
        QCOMPARE(reply.status, status);
        if (!code.isEmpty()) QCOMPARE(text(reply.json()["error"]["code"]), code);
        QCOMPARE(profile(token), before);
        QVERIFY(api->deletionRequests(kAdmin).isEmpty());
        QVERIFY(!api->hasSecondFactor(kAdmin));
        // The password is the one it was.
        QCOMPARE(login(kAdmin).status, 200);
    }

    void aNewPasswordSignsInAndTheOldOneNoLonger() {
        const QString token = signIn(kAdmin);
        ok(call("PUT", "/auth/account/password",
                body(Json{{"currentPassword", "pw-demo-1"}, {"newPassword", "Abcdefg1"}}), token));
        // The change ends the account's sessions.
        QCOMPARE(call("GET", "/auth/account/profile", {}, token).status, 401);
        QCOMPARE(login(kAdmin, "Abcdefg1").status, 200);
        // login() falls back to kPassword, which is now the old password.
        QCOMPARE(login(kAdmin).status, 401);
    }

    void aNewPhoneNeedsItsProof() {
        const QString token = signIn(kAdmin);
        ok(call("POST", "/auth/phone/send-otp", body(Json{{"phone", "08099990000"}})));
        // Nothing is really sent to a phone; the API object remembers the last code for each
        // number.
        const QString code = api->lastCodeSentTo("08099990000");
        const QString proof = text(ok(call("POST", "/auth/phone/verify-otp",
                                           body(Json{{"phone", "08099990000"}, {"code", code.toStdString()}})))
                                       ["data"]["phoneVerificationToken"]);
        // A proof of another number is refused.
        const RawReply mismatch = call(
            "PUT", "/auth/account/profile",
            body(Json{{"firstName", "Ada"}, {"lastName", "Okafor"}, {"phone", "08099990001"},
                      {"phoneVerificationToken", proof.toStdString()}}),
            token);
        QCOMPARE(text(mismatch.json()["error"]["code"]), QStringLiteral("VERIFICATION_MISMATCH"));
        // The same proof is used again after the mismatch, so a refused change must not spend it.
        // The number is written with spaces and the name with blanks around it: the proof must
        // still match, and both are stored cleaned up, as "08099990000" and "Ada".
        ok(call("PUT", "/auth/account/profile",
                body(Json{{"firstName", " Ada "}, {"lastName", "Okafor"}, {"phone", "0809 999 0000"},
                          {"phoneVerificationToken", proof.toStdString()}}),
                token));
        const Json user = profile(token);
        QCOMPARE(text(user["firstName"]), QStringLiteral("Ada"));
        QCOMPARE(text(user["phone"]), QStringLiteral("08099990000"));
    }

    void twoStepVerificationTurnsOnWithTheAuthenticatorsCode() {
        const QString token = signIn(kAdmin);
        const Json setup = ok(call("POST", "/auth/mfa/totp/setup", {}, token))["data"];
        const QString secret = text(setup["secret"]);
        const QString dataUrl = text(setup["qrCodeDataUrl"]);
        QVERIFY(dataUrl.startsWith(QLatin1String("data:image/png;base64,")));
        QImage qr;
        // The picture is the base64 text after the first comma of the data URL.
        QVERIFY(qr.loadFromData(QByteArray::fromBase64(dataUrl.mid(dataUrl.indexOf(u',') + 1).toLatin1()), "PNG"));
        verifyQrCodeShape(qr);
        // A failed check inside verifyQrCodeShape() returns only from there, so without this line
        // the test would carry on.
        if (QTest::currentTestFailed()) return;
        // The key beside the picture is the one the link carries, for this account.
        const QUrl otpauth(text(setup["otpauthUrl"]));
        QCOMPARE(otpauth.scheme(), QStringLiteral("otpauth"));
        QCOMPARE(otpauth.host(), QStringLiteral("totp"));
        QCOMPARE(otpauth.path(), QStringLiteral("/Pazuno:") + kAdmin);
        QCOMPARE(QUrlQuery(otpauth).queryItemValue(QStringLiteral("secret")), secret);
        QCOMPARE(QUrlQuery(otpauth).queryItemValue(QStringLiteral("issuer")), QStringLiteral("Pazuno"));

        // The refused code must leave both the factor off and the set-up pending, because the
        // right code for the same secret is sent next.
        QCOMPARE(call("POST", "/auth/mfa/totp/enable", body(Json{{"code", "000000"}}), token).status,
                 400);
        QVERIFY(!api->hasSecondFactor(kAdmin));
        // Worked out with the API's own clock, since the code depends on the time at which the API
        // checks it.
        const QString code = LocalApi::totpCode(secret, api->now());
        const Json enabled = ok(call("POST", "/auth/mfa/totp/enable",
                                     body(Json{{"code", code.toStdString()}}), token))["data"];
        QCOMPARE(enabled["backupCodes"].size(), size_t(8));
        QVERIFY(text(enabled["backupCodes"][0]).startsWith(QLatin1String("PZNO-")));
        QVERIFY(api->hasSecondFactor(kAdmin));
        // Sign-in now asks for a second factor; a backup code passes it once.
        const Json challenge = ok(login(kAdmin))["data"];
        QCOMPARE(challenge["mfaRequired"].get<bool>(), true);
        // Sent without a session token; the challenge token from the sign-in ties the code to the
        // account.
        ok(call("POST", "/auth/mfa/verify",
                body(Json{{"challengeToken", challenge["challengeToken"]},
                          {"code", enabled["backupCodes"][0]},
                          {"factor", "backup_code"}})));

        // Still uses the session opened before two-step verification was turned on, so enabling it
        // must not end that session.
        const Json fresh = ok(call("POST", "/auth/mfa/backup-codes/regenerate", {}, token))["data"];
        QVERIFY(fresh["backupCodes"] != enabled["backupCodes"]);
        QCOMPARE(call("POST", "/auth/mfa/disable", body(Json{{"password", "wrong-one"}}), token).status,
                 400);
        ok(call("POST", "/auth/mfa/disable", body(Json{{"password", "pw-demo-1"}}), token));
        QVERIFY(!api->hasSecondFactor(kAdmin));
        QCOMPARE(ok(login(kAdmin))["data"].contains("token"), true);
    }

    void devicesAndPasskeysAreListedAndRemoved() {
        // Three sign-ins with different device ids make three devices. The first session does the
        // managing, the second one's token is kept to see it die, and the third is left for
        // revoke-others.
        const QString here = signIn(kAdmin, kPassword, QStringLiteral("dev-here"));
        const QString there = signIn(kAdmin, kPassword, QStringLiteral("dev-there"));
        signIn(kAdmin, kPassword, QStringLiteral("dev-third"));
        const Json devices = ok(call("GET", "/auth/devices", {}, here))["data"]["devices"];
        QCOMPARE(devices.size(), size_t(3));
        QCOMPARE(text(devices[0]["deviceName"]), QStringLiteral("Till dev-here"));
        QCOMPARE(text(devices[0]["os"]), QStringLiteral("Windows 11"));

        ok(call("POST", "/auth/devices/dev-there/revoke", {}, here));
        // Revoking a device ends its session, not just its entry in the list.
        QCOMPARE(call("GET", "/auth/account/profile", {}, there).status, 401);
        // The body names the device to keep. dev-there is already gone, so dev-third is the one
        // this call has to remove.
        ok(call("POST", "/auth/devices/revoke-others", body(Json{{"currentDeviceId", "dev-here"}}), here));
        const Json left = ok(call("GET", "/auth/devices", {}, here))["data"]["devices"];
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(text(left[0]["deviceId"]), QStringLiteral("dev-here"));

        // Put straight into the API's store, so the test needs no passkey registration.
        const QString id = api->addPasskey(kAdmin, QStringLiteral("Office laptop"),
                                           QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QCOMPARE(ok(call("GET", "/auth/passkey", {}, here))["data"]["passkeys"].size(), size_t(1));
        ok(call("DELETE", "/auth/passkey/" + id, {}, here));
        QCOMPARE(ok(call("GET", "/auth/passkey", {}, here))["data"]["passkeys"].size(), size_t(0));
    }

    void theDeletionRequestKeepsItsReasonAndTheUserStays() {
        const QString token = signIn(kAdmin);
        const QString reason = QStringLiteral("Reasons: Found a better alternative platform. Rating: 7/10. Explanation: Too slow");
        ok(call("DELETE", "/auth/account", body(Json{{"reason", reason.toStdString()}}), token));
        QCOMPARE(api->deletionRequests(kAdmin), QStringList{reason});
        // The request is only recorded: the account and even this session go on working.
        QCOMPARE(call("GET", "/auth/account/profile", {}, token).status, 200);
    }

    void theProfilePictureIsStoredAndServed() {
        const QString token = signIn(kAdmin);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QByteArray boundary = "pazunoBoundary";
        // The line break before the closing boundary belongs to the boundary and not to the file,
        // which is why the served bytes can be compared with png exactly. The boundary in the
        // Content-Type header must be the one used here.
        const QByteArray form = "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n"
                                "Content-Type: image/png\r\n\r\n" +
                                png + "\r\n--" + boundary + "--\r\n";
        const Json data = ok(call("POST", "/upload/profile-picture", form, token,
                                  {{"Content-Type", "multipart/form-data; boundary=" + boundary}}))["data"];
        const QString url = text(data["url"]);
        QCOMPARE(text(profile(token)["avatarUrl"]), url);
        // Fetched by the address exactly as the API gave it and without a token.
        const RawReply served = sendRaw(*local->nam, "GET", QUrl(url), {}, {});
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, png);

        // A name ending in .png does not make text a picture; the upload is refused and the
        // earlier picture stays in the profile.
        const QByteArray notPicture = "--" + boundary +
                                      "\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"x.png\"\r\n\r\n"
                                      "hello\r\n--" + boundary + "--\r\n";
        QCOMPARE(call("POST", "/upload/profile-picture", notPicture, token,
                      {{"Content-Type", "multipart/form-data; boundary=" + boundary}})
                     .status,
                 400);
        QCOMPARE(text(profile(token)["avatarUrl"]), url);
    }
};

// The moc include after it is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
PAZUNO_TEST_MAIN(TestLocalApiAccount)
#include "tst_local_api_account.moc"
