/*
 * Drives an authentication repository against an in-process fake HTTP server and checks both
 * directions: the exact bytes and paths it sends, and how it turns answers into successes, default
 * values or failures. Before a test runs, a new server, storage and API client are set up, with
 * the client pointed at the server through the shared registry. A test then scripts an answer,
 * awaits one or more repository calls and inspects the result, the recorded requests and, where
 * tokens are involved, the storage. Bodies are compared as raw bytes, so a change in key order or
 * an extra null key fails even where the JSON would mean the same.
 */
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "features/auth/repo/auth_repo.h"
#include "support/fake_api_server.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

class TestAuthRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    // Built once with the test object, before any client is registered, and shared by the tests,
    // while init() puts a new client in the registry each time.
    AuthRepository repo;

    // Needs at least one recorded request, and a later call replaces what it returns, so read it
    // straight after the call under test.
    QByteArray lastBody() const { return server->requests().last().body; }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees
    // another row's requests or stored values. Clearing comes first; done later, it would drop
    // what this method registers.
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        server = std::make_unique<FakeApiServer>();
        storage = std::make_unique<pazuno::test::RegisteredStorage>(QMap<QString, QString>{});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // The rest of the prod configuration stays, but the address must be replaced before the
        // client is built from it, or requests would not reach the fake server. The server must
        // therefore already exist here.
        config.baseUrl = server->baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
    }
    void cleanup() {
        // The registry lets go of the client first, while the storage and the server it was set up
        // with still exist.
        registry().clear();
        storage.reset();
        server.reset();
    }

    void loginBodyKeepsItsKeyOrder_data() {
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("with the device")
            << true
            << QByteArray(R"({"email":"Ade@Shop.ng","password":"pw 1","deviceId":"dev-1",)"
                          R"("deviceName":"till-1","os":"Linux","browser":"Pazuno Desktop App"})");
        // Unset device fields must leave their keys out altogether rather than send null or empty
        // text. Both rows also pin that the capitals in the email and the space in the password go
        // out unchanged.
        QTest::newRow("without it")
            << false << QByteArray(R"({"email":"Ade@Shop.ng","password":"pw 1"})");
    }

    void loginBodyKeepsItsKeyOrder() {
        QFETCH(bool, withDevice);
        QFETCH(QByteArray, body);
        server->route("POST", "/auth/login",
                      FakeResponse::ok(Json{{"token", "t1"}, {"refreshToken", "r1"}}));
        // The four trailing empty values are the device fields, which the row with the device
        // fills in below.
        LoginRequest request{QStringLiteral("Ade@Shop.ng"), QStringLiteral("pw 1"), {}, {}, {}, {}};
        if (withDevice) {
            request.deviceId = QStringLiteral("dev-1");
            request.deviceName = QStringLiteral("till-1");
            request.os = QStringLiteral("Linux");
            request.browser = QStringLiteral("Pazuno Desktop App");
        }
        const auto result = await(repo.login(request));
        QVERIFY(result.isSuccess());
        QCOMPARE(lastBody(), body);
        // The session controller stores the tokens once the answer is the session.
        QVERIFY(!storage->service().getString(QStringLiteral("token")));
    }

    void secondFactorAnswerCachesNoToken() {
        // The answer carries a token next to the second-factor flag, so the storage check below
        // proves that the token is not written even when one is present.
        server->route("POST", "/auth/login",
                      FakeResponse::ok(Json{{"mfaRequired", true}, {"token", "t1"}}));
        const auto result =
            await(repo.login({QStringLiteral("a@b.c"), QStringLiteral("p"), {}, {}, {}, {}}));
        QVERIFY(result.valueOrNull()->mfaRequired);
        QVERIFY(!storage->service().getString(QStringLiteral("token")));
    }

    void registrationBody_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QByteArray>("body");
        // Left without its closing brace so that each row can end it: the short row adds only the
        // brace, the full row appends six optional keys first, giving sixteen.
        const QByteArray fixed =
            R"({"email":"ade@shop.ng","password":"pw","businessName":"Ade Stores",)"
            R"("businessType":"Retail","firstName":"Ade","lastName":"Bola Ola",)"
            R"("phone":"08031234567","address":"1 Road","city":"Ikeja","state":"Lagos")";
        QTest::newRow("ten fixed keys") << false << fixed + "}";
        QTest::newRow("all sixteen")
            << true
            << fixed + R"(,"referralCode":"REF9","phoneVerificationToken":"pv","deviceId":"dev",)"
                       R"("emailOtp":"123456","installId":"inst","acquisitionSource":"friend"})";
    }

    void registrationBody() {
        QFETCH(bool, full);
        QFETCH(QByteArray, body);
        // Both spellings of a token are in the answer, and still nothing may appear in storage
        // under the token key after registering.
        server->route("POST", "/auth/register",
                      FakeResponse::ok(Json{{"token", "t"}, {"access_token", "x"}}));
        RegistrationRequest r{QStringLiteral("ade@shop.ng"),
                              QStringLiteral("pw"),
                              QStringLiteral("Ade Stores"),
                              QStringLiteral("Retail"),
                              QStringLiteral("Ade"),
                              QStringLiteral("Bola Ola"),
                              QStringLiteral("08031234567"),
                              QStringLiteral("1 Road"),
                              QStringLiteral("Ikeja"),
                              QStringLiteral("Lagos"),
                              {},
                              {},
                              {},
                              {},
                              {},
                              {}};
        if (full) {
            r.referralCode = QStringLiteral("REF9");
            r.phoneVerificationToken = QStringLiteral("pv");
            r.deviceId = QStringLiteral("dev");
            r.emailOtp = QStringLiteral("123456");
            r.installId = QStringLiteral("inst");
            // Goes out as "friend", the wire text expected at the end of the full body, which
            // differs from the label shown to people.
            r.acquisitionSource = AcquisitionSource::friendOrBusiness;
        } else {
            r.referralCode = QString();  // empty: left out
        }
        QVERIFY(await(repo.registerAccount(r)).isSuccess());
        QCOMPARE(lastBody(), body);
        QVERIFY(!storage->service().getString(QStringLiteral("token")));
    }

    void acquisitionSourcesHaveWireTextsAndLabels() {
        // Adding or removing a source has to be matched here.
        QCOMPARE(int(acquisitionSources().size()), 9);
        QCOMPARE(acquisitionSourceWireText(AcquisitionSource::google), QStringLiteral("google"));
        QCOMPARE(acquisitionSourceLabel(AcquisitionSource::friendOrBusiness),
                 QStringLiteral("A friend or another business"));
        QCOMPARE(acquisitionSourceLabel(AcquisitionSource::other),
                 QStringLiteral("Somewhere else"));
    }

    void profileUpdateBody_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("body");
        // A last name of two spaces trims to nothing, so its key is dropped instead of being sent
        // empty.
        QTest::newRow("blank last name, no proof")
            << "  " << QString() << QByteArray(R"({"firstName":"Ade","phone":"0803"})");
        // Names are trimmed but the proof token is not: " Ola " becomes "Ola", while " tok " keeps
        // both spaces.
        QTest::newRow("proof last, untrimmed")
            << " Ola "
            << " tok "
            << QByteArray(
                   R"({"firstName":"Ade","lastName":"Ola","phone":"0803","phoneVerificationToken":" tok "})");
    }

    void profileUpdateBody() {
        QFETCH(QString, last);
        QFETCH(QString, token);
        QFETCH(QByteArray, body);
        server->route("PUT", "/auth/account/profile",
                      FakeResponse::json(200, Json{{"success", true}}));
        // A null string in the row stands for no token and is passed as nullopt; an empty but
        // non-null string would be passed as a real value.
        const auto result = await(
            repo.updateProfile(QStringLiteral(" Ade "), last, QStringLiteral("0803"),
                               token.isNull() ? std::nullopt : std::optional<QString>(token)));
        QVERIFY(result.isSuccess());
        // The scripted answer has no message, so this text is the repository's own fallback.
        QCOMPARE(*result.valueOrNull(), QStringLiteral("Profile updated successfully."));
        QCOMPARE(lastBody(), body);
    }

    void idsTravelAsOnePathSegment() {
        // Faults are keyed by the decoded path without the API prefix, whereas the log checked
        // below holds the encoded path with it.
        server->setFault(QStringLiteral("/auth/passkey/a/b?c d"),
                         {.status = 200, .body = R"({"message":"Gone"})"});
        server->setFault(QStringLiteral("/auth/devices/../x#1/revoke"),
                         {.status = 200, .body = "{}"});
        const auto deleted = await(repo.deletePasskey(QStringLiteral("a/b?c d")));
        QVERIFY(deleted.isSuccess());
        QCOMPARE(*deleted.valueOrNull(), QStringLiteral("Gone"));
        QVERIFY(await(repo.revokeDevice(QStringLiteral("../x#1"))).isSuccess());
        const auto log = server->requests();
        // Unescaped, the slash would add a path segment and the question mark would start a query.
        // Escaped, "a/b?c d" stays one segment, "a%2Fb%3Fc%20d".
        QCOMPARE(log[0].encodedPath, QStringLiteral("/api/v2/auth/passkey/a%2Fb%3Fc%20d"));
        // The dots stay as they are, but with the slash sent as %2F they are not a segment of
        // their own and cannot climb a level. The # would otherwise begin a fragment and cut off
        // "/revoke".
        QCOMPARE(log[1].encodedPath, QStringLiteral("/api/v2/auth/devices/..%2Fx%231/revoke"));
    }

    void listsAndDefaults() {
        // The device has nothing but "id", so the checks below cover both the use of that key for
        // deviceId and the default for each missing field.
        server->route("GET", "/auth/devices",
                      FakeResponse::ok(Json{{"devices", Json::array({Json{{"id", "d1"}}})}}));
        // A missing passkey list counts as an empty one, not as a failure.
        server->route("GET", "/auth/passkey", FakeResponse::ok(Json::object()));
        // One code is a JSON number and one a string; both must come back as text, so 123456
        // becomes "123456".
        server->route("POST", "/auth/mfa/totp/enable",
                      FakeResponse::ok(Json{{"backupCodes", Json::array({123456, "abc"})}}));
        server->route("POST", "/auth/devices/revoke-others", FakeResponse::ok(Json::object()));
        const auto listed = await(repo.listDevices());
        QVERIFY(listed.isSuccess());
        const auto devices = *listed.valueOrNull();
        QCOMPARE(int(devices.size()), 1);
        QCOMPARE(devices[0].deviceId, QStringLiteral("d1"));
        QCOMPARE(devices[0].os, QStringLiteral("Unknown OS"));
        QCOMPARE(devices[0].browser, QStringLiteral("App"));
        QCOMPARE(devices[0].deviceName, QStringLiteral("Unknown Device"));
        QVERIFY(!devices[0].isTrusted);
        const auto passkeys = await(repo.listPasskeys());
        QVERIFY(passkeys.isSuccess() && passkeys.valueOrNull()->empty());
        const auto codes = await(repo.enableTotp(QStringLiteral("111222")));
        QVERIFY(codes.isSuccess());
        QCOMPARE(*codes.valueOrNull(), QStringList({"123456", "abc"}));
        QCOMPARE(lastBody(), QByteArray(R"({"code":"111222"})"));
        // A null device id is still sent, as an empty string, unlike the optional keys that login
        // and registration leave out.
        QCOMPARE(*await(repo.revokeOtherDevices(QString())).valueOrNull(), QStringLiteral("OK"));
        QCOMPARE(lastBody(), QByteArray(R"({"currentDeviceId":""})"));
    }

    void unreadableAnswersFail_data() {
        QTest::addColumn<QByteArray>("body");
        // Numbers are not turned into text here as they are for backup codes: an id of 7 fails the
        // whole list.
        QTest::newRow("device id a number")
            << QByteArray(R"({"data":{"devices":[{"deviceId":7}]}})");
        QTest::newRow("data not an object") << QByteArray(R"({"data":[1]})");
        QTest::newRow("not an object") << QByteArray(R"([1])");
        QTest::newRow("empty body") << QByteArray();
    }

    void unreadableAnswersFail() {
        QFETCH(QByteArray, body);
        // The status is 200 in each row, so the failure can come only from reading the body. The
        // bytes are given raw because some rows are not a JSON object at all.
        server->route("GET", "/auth/devices", FakeResponse{200, body, {}});
        const auto result = await(repo.listDevices());
        QVERIFY(result.isFailure());
        // The user gets the generic message rather than details of the parsing error.
        QCOMPARE(result.failureOrNull()->message(), Failure::genericMessage());
    }

    void profileAnswerWithoutProfileIsAFailure_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("profile") << QByteArray(R"({"data":{"profile":{"uid":"u1"}}})") << true;
        QTest::newRow("no profile") << QByteArray(R"({"data":{}})") << false;
        // An explicit null is treated like a missing key: both give a failure, not a success
        // holding an empty profile.
        QTest::newRow("profile null") << QByteArray(R"({"data":{"profile":null}})") << false;
    }

    void profileAnswerWithoutProfileIsAFailure() {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        server->route("GET", "/auth/account/profile", FakeResponse{200, body, {}});
        const auto result = await(repo.getProfile());
        QCOMPARE(result.isSuccess(), ok);
        // There is a value to look into only on success, hence the guard.
        if (ok) QCOMPARE(result.valueOrNull()->uid, QStringLiteral("u1"));
    }
};

// Q_OBJECT is used inside a .cpp file, so the moc output must be included after the class for its
// slots to be found and linked.
PAZUNO_TEST_MAIN(TestAuthRequests)
#include "tst_auth_requests.moc"
