// The local API is the one model of the server that the tests and the demo share:
// its sessions, lists and sync batch are checked here over real HTTP, and so is its
// answer to every kind of bad input.

#include <QNetworkAccessManager>
#include <QtTest>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/raw_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// Every account in this suite is given this password: init() hands it to seedDemoShop(), and the
// extra accounts set it themselves. The "login, unknown account" row spells the same text out, so
// a change here must be made there too, or that row would have two things wrong with it instead of
// one.
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");
const QString kManager = QStringLiteral("manager@demo.pazuno.test");
const QString kSales = QStringLiteral("sales@demo.pazuno.test");
}  // namespace

// Qt Test runs the private slots that return void and take no arguments, and treats a slot ending
// in _data as the table for the test of the same name. init() and cleanup() surround every row, so
// each row gets its own server, shop and ledger, and nothing written by one row is seen by the
// next. The helpers above the slots speak HTTP as a client would, while direct reads from api
// check what the server really holds.
class TestLocalApi : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    // Built on *server, so it must go before the server does. cleanup() does that explicitly, and
    // the declaration order gives the same result when the members are destroyed.
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<QNetworkAccessManager> nam;
    // Filled anew by each init(): the ids of the seeded businesses belong to that run's server and
    // must not be kept across tests.
    DemoShop shop;
    // The server's clock, read through the lambda set in init(). A test moves time by changing
    // this member, with no waiting. init() does not put it back, so an advance of 16 minutes in
    // one test is still there in the next; work from the current value and not from ten o'clock.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    // Sends one request and hands back whatever came, refusals included. An empty token or key
    // leaves its header out altogether, which is how the "no bearer" cases are made. The path is
    // joined to the base URL as text, so a caller must encode query values itself, as productId()
    // does.
    RawReply call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                  const QString& token = {}, const QByteArray& idempotencyKey = {}) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
        if (!idempotencyKey.isEmpty()) headers.append({"X-Idempotency-Key", idempotencyKey});
        return sendRaw(*nam, method, QUrl(server->baseUrl().toString() + path), body, headers);
    }
    // For steps that must succeed: any status outside 200 to 299 fails the test with the server's
    // own answer as the text. qFail() only records the failure and returns, so the throw is what
    // keeps the caller from reading fields out of a refusal. The result is the whole envelope,
    // which is why callers go on to pick "data".
    Json ok(const RawReply& reply) {
        if (reply.status < 200 || reply.status > 299) {
            QTest::qFail(reply.body.constData(), __FILE__, __LINE__);
            throw std::runtime_error("request refused");
        }
        return reply.json();
    }
    // Signs in through the real login route with the shared password, so it works only for
    // accounts that still have it and have no second factor. The refresh token is handed over only
    // when a caller asks for it.
    QString signIn(const QString& email, QString* refresh = nullptr) {
        const Json body = ok(call("POST", "/auth/login",
                                  json::dumpBytes(Json{{"email", email.toStdString()},
                                                       {"password", kPassword.toStdString()}})));
        if (refresh) *refresh = QString::fromStdString(body["data"]["refreshToken"]);
        return QString::fromStdString(body["data"]["token"]);
    }
    // Trades a signed-in session for an offline token. The token stays bound to that session's
    // user: theBatchNeedsItsUsersBearer() shows it refused under another person's bearer.
    QString offlineToken(const QString& token) {
        return QString::fromStdString(
            ok(call("POST", "/auth/offline-session", {}, token))["data"]["offlineToken"]);
    }
    // A batch as the client sends it: under the offline token, with the session's bearer.
    RawReply postBatch(const QString& token, const QString& offline, const Json& operations) {
        // Returns the raw reply so that a test can look at a refused batch; batch() is the variant
        // for batches that must be accepted.
        return call("POST", "/sync/batch",
                    json::dumpBytes(
                        Json{{"offlineToken", offline.toStdString()}, {"operations", operations}}),
                    token);
    }
    // A batch can be accepted as a whole while operations in it are refused, so success here says
    // nothing about a single operation. The returned array holds the verdicts in the order the
    // operations were sent, and callers must check the status of each.
    Json batch(const QString& token, const QString& offline, const Json& operations) {
        return ok(postBatch(token, offline, operations))["data"]["results"];
    }
    // Looks a product up by part of its name and takes the first hit, so "Candle" finds "Candle
    // (Big)". It signs in as the administrator on its own, which lets a test use it whatever user
    // it is about. The name must match something, as an empty list has no first item.
    QString productId(const QString& name) {
        const QString token = signIn(kAdmin);
        const Json page = ok(
            call("GET", "/inventory?search=" + QUrl::toPercentEncoding(name), {}, token))["data"];
        return QString::fromStdString(page["items"].at(0)["id"]);
    }
    // Reads the stock from the server's own data and not over HTTP, so a wrong answer from a route
    // cannot hide a wrong stock. The id must exist, because the result is dereferenced unchecked.
    qint64 stockOf(const QString& id) { return (*api->product(id))["quantity"].get<qint64>(); }

private slots:
    // The order matters: the API is built on a running server, and the shop is seeded into the
    // API. For a test with a table this runs once per row, after the _data function has finished,
    // so tables cannot contain ids from the seeded shop.
    void init() {
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        // The lambda returns the member as it stands at each call, so a later change to it moves
        // the server's clock at once. Handing over a fixed value would freeze the time the server
        // sees.
        options.now = [this] { return now; };
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, kPassword);
        nam = std::make_unique<QNetworkAccessManager>();
    }
    // Taken down in the reverse of the order in init(): first the client, then the API, and last
    // the server that the API refers to.
    void cleanup() {
        nam.reset();
        api.reset();
        server.reset();
    }

    void everyDemoAccountSignsInWithItsRole_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("role");
        QTest::newRow("administrator") << kAdmin << "admin";
        QTest::newRow("manager") << kManager << "manager";
        QTest::newRow("salesperson, e-mail typed loosely") << "  Sales@Demo.Pazuno.Test"
                                                           << "salesperson";
    }
    void everyDemoAccountSignsInWithItsRole() {
        QFETCH(QString, email);
        QFETCH(QString, role);
        const Json body = ok(call("POST", "/auth/login",
                                  json::dumpBytes(Json{{"email", email.toStdString()},
                                                       {"password", kPassword.toStdString()},
                                                       {"deviceId", "dev-1"}})));
        QCOMPARE(body["success"], Json(true));
        const Json& data = body["data"];
        QCOMPARE(QString::fromStdString(data["user"]["role"]), role);
        QCOMPARE(QString::fromStdString(data["user"]["businessId"]), shop.businessId);
        QCOMPARE(QString::fromStdString(data["business"]["id"]), shop.businessId);
        // The business carries its creation time as an object with a _seconds field, unlike sales,
        // whose createdAt is ISO text. contains() looks for a key, so it would be false if the
        // time became a plain string.
        QVERIFY(data["business"]["createdAt"].contains("_seconds"));
        const QString token = QString::fromStdString(data["token"]);
        const Json profile = ok(call("GET", "/auth/account/profile", {}, token));
        // Reading the profile with the new token shows that the token opens the same account the
        // login answer described, not merely that it is accepted.
        QCOMPARE(profile["data"]["profile"]["uid"], data["user"]["uid"]);
    }

    // The owner and the manager also work in a second shop with its own catalogue; the
    // salesperson only in the first. Sign-in opens the first.
    void theDemoStaffSwitchToTheSecondShop_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("shops");
        QTest::addColumn<QString>("role");  // in the second shop, as the switch reports it
        QTest::newRow("administrator")
            << kAdmin << QStringList{"Mama Tolu Provisions", "Tolu Pharmacy Yaba"} << "admin";
        QTest::newRow("manager") << kManager
                                 << QStringList{"Mama Tolu Provisions", "Tolu Pharmacy Yaba"}
                                 << "manager";
        // The empty role marks a person who has no place in the second shop; the test takes it to
        // mean that the switch must be refused.
        QTest::newRow("salesperson") << kSales << QStringList{"Mama Tolu Provisions"} << "";
    }
    void theDemoStaffSwitchToTheSecondShop() {
        QFETCH(QString, email);
        QFETCH(QStringList, shops);
        QFETCH(QString, role);
        const QString token = signIn(email);
        const Json list = ok(call("GET", "/auth/workspaces", {}, token))["data"]["workspaces"];
        QStringList names;
        for (const Json& w : list) names << QString::fromStdString(w["businessName"]);
        // Compares the order as well as the names: the first shop leads the list, and the line
        // after it expects that one to be the default.
        QCOMPARE(names, shops);
        QCOMPARE(list[0]["isDefault"], Json(true));

        const RawReply switched =
            call("POST", "/auth/switch-workspace",
                 json::dumpBytes(Json{{"targetBusinessId", shop.secondBusinessId.toStdString()}}),
                 token);
        if (role.isEmpty()) {
            // The business exists but the salesperson is no member of it, so the answer is 403. A
            // business id that does not exist gets 404 instead, as the "switch, unknown business"
            // row checks.
            QCOMPARE(switched.status, 403);
            return;
        }
        const Json data = ok(switched)["data"];
        QCOMPARE(QString::fromStdString(data["business"]["id"]), shop.secondBusinessId);
        QCOMPARE(QString::fromStdString(data["user"]["role"]), role);
        // The switch answers with a token of its own, and the catalogue must be read with that
        // one. Three items, against 32 in the first shop, prove that the token is tied to the
        // second business.
        const Json items = ok(
            call("GET", "/inventory", {}, QString::fromStdString(data["token"])))["data"]["items"];
        QCOMPARE(items.size(), std::size_t(3));
        QCOMPARE(items[0]["category"], Json("Pharmaceuticals"));
    }

    void accessTokensExpireAndRefreshRotates() {
        QString refresh;
        const QString token = signIn(kManager, &refresh);
        // 16 minutes is 960 seconds, enough to end the access token but not the refresh token,
        // which the next steps still exchange.
        now = now.addSecs(16 * 60);
        const RawReply expired = call("GET", "/inventory", {}, token);
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.json()["error"]["code"], Json("AUTHENTICATION_ERROR"));

        const Json rotated =
            ok(call("POST", "/auth/refresh-token",
                    json::dumpBytes(Json{{"refreshToken", refresh.toStdString()}})));
        const QString token2 = QString::fromStdString(rotated["data"]["token"]);
        const QString refresh2 = QString::fromStdString(rotated["data"]["refreshToken"]);
        QVERIFY(token2 != token);
        QVERIFY(refresh2 != refresh);
        // The new token has to be seen working before the old refresh token is replayed. Otherwise
        // the 401 further down could not be put down to the replay.
        QCOMPARE(call("GET", "/inventory", {}, token2).status, 200);

        // The rotated-away token presented again: a copy leaked, so the session ends.
        const RawReply replay =
            call("POST", "/auth/refresh-token",
                 json::dumpBytes(Json{{"refreshToken", refresh.toStdString()}}));
        QCOMPARE(replay.status, 401);
        // No time has passed since this token worked, so expiry cannot explain the refusal. The
        // message "Session invalidated" tells the two cases apart.
        const RawReply after = call("GET", "/inventory", {}, token2);
        QCOMPARE(after.status, 401);
        QCOMPARE(after.json()["message"], Json("Session invalidated"));
        // The newest refresh token, which was never used, is dead as well. The replay ends the
        // whole session and not just the token that was presented twice.
        QCOMPARE(call("POST", "/auth/refresh-token",
                      json::dumpBytes(Json{{"refreshToken", refresh2.toStdString()}}))
                     .status,
                 401);
    }

    void logoutEndsTheSession() {
        const QString token = signIn(kSales);
        ok(call("POST", "/auth/logout", {}, token));
        QCOMPARE(call("GET", "/auth/account/profile", {}, token).status, 401);
    }

    void secondFactorHandsOverToVerification() {
        LocalApi::AccountSeed seed;
        seed.email = QStringLiteral("owner2@demo.pazuno.test");
        seed.password = kPassword;
        // The last field of a membership is the owner's mark. It is false here, so this account is
        // an administrator of the demo shop without owning it.
        seed.memberships = {{shop.businessId, QStringLiteral("admin"), false}};
        seed.secondFactor = true;
        seed.backupCodes = {QStringLiteral("PZNO-AAAA-BBBB")};
        api->addAccount(seed);

        auto start = [&] {
            const Json answer =
                ok(call("POST", "/auth/login",
                        json::dumpBytes(Json{{"email", seed.email.toStdString()},
                                             {"password", kPassword.toStdString()}})));
            const Json& data = answer["data"];
            // QCOMPARE and QVERIFY leave with a bare return when they fail, which does not compile
            // in a lambda that returns a QString. This inner lambda returns nothing and is called
            // on the spot, so the checks can stand here. A failure leaves only the inner lambda;
            // the failure is recorded and the token is still returned.
            [&] {
                QCOMPARE(data["mfaRequired"], Json(true));
                QVERIFY(!data.contains("token"));
                QCOMPARE(data["factors"], Json::array({"email_otp", "backup_code"}));
            }();
            return QString::fromStdString(data["challengeToken"]);
        };
        auto verify = [&](const QString& challenge, const char* factor, const QString& code) {
            return call("POST", "/auth/mfa/verify",
                        json::dumpBytes(Json{{"challengeToken", challenge.toStdString()},
                                             {"factor", factor},
                                             {"code", code.toStdString()}}));
        };

        QString challenge = start();
        // Login itself sends the e-mail code; no separate request asks for it. The API keeps the
        // last code per address, which stands in for reading the mailbox.
        const QString code = api->lastCodeSentTo(seed.email);
        QCOMPARE(int(code.size()), 6);
        // The code is not fixed by the test, so a constant wrong code could happen to be the right
        // one. If 000000 was sent, 111111 is tried instead.
        const RawReply wrong = verify(
            challenge, "email_otp",
            QStringLiteral("000000") == code ? QStringLiteral("111111") : QStringLiteral("000000"));
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.json()["error"]["code"], Json("INVALID_MFA_CODE"));
        // The same challenge is used again after the wrong code: one mistake must not spend it.
        const Json verified = ok(verify(challenge, "email_otp", code));
        QVERIFY(!verified["data"]["token"].get<std::string>().empty());
        QCOMPARE(verify(challenge, "email_otp", code).status, 401);  // used up

        challenge = start();
        // The backup code was seeded in capitals and is typed here in small letters, so its case
        // must not matter.
        QCOMPARE(verify(challenge, "backup_code", QStringLiteral("pzno-aaaa-bbbb")).status, 200);
        challenge = start();
        // A fresh challenge, so the challenge is not the reason for the refusal: the backup code
        // itself works once. The status is 400, for a wrong code, and not the 401 of a dead
        // challenge.
        QCOMPARE(verify(challenge, "backup_code", QStringLiteral("PZNO-AAAA-BBBB")).status, 400);

        challenge = start();
        // 11 minutes is past the life of the challenge. The code is the right one, and the answer
        // is still 401, the same status as for a challenge that was used up.
        now = now.addSecs(11 * 60);
        QCOMPARE(verify(challenge, "email_otp", api->lastCodeSentTo(seed.email)).status, 401);
    }

    void workspacesListSwitchDefaultAndCreate() {
        const QString second = api->addBusiness({QStringLiteral("Tolu Kiosk")});
        LocalApi::AccountSeed seed;
        seed.email = QStringLiteral("both@demo.pazuno.test");
        seed.password = kPassword;
        // The third field says whether the person owns the business. It is false for the demo shop
        // and true for the kiosk, and the list further down shows the kiosk's role as "owner".
        seed.memberships = {{shop.businessId, QStringLiteral("manager"), false},
                            {second, QStringLiteral("admin"), true}};
        api->addAccount(seed);
        const QString token = signIn(seed.email);

        Json list = ok(call("GET", "/auth/workspaces", {}, token))["data"]["workspaces"];
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(list[0]["role"], Json("manager"));
        // No default has been chosen yet, so the first membership counts as the default.
        QCOMPARE(list[0]["isDefault"], Json(true));
        QCOMPARE(list[1]["role"], Json("owner"));

        const Json switched =
            ok(call("POST", "/auth/switch-workspace",
                    json::dumpBytes(Json{{"targetBusinessId", second.toStdString()}}), token));
        QCOMPARE(QString::fromStdString(switched["data"]["business"]["id"]), second);
        // The list calls this person "owner", but the session's role is "admin". Ownership shows
        // in the workspace list only, and permissions go by the session's role; a client must not
        // compare the two texts.
        QCOMPARE(switched["data"]["user"]["role"], Json("admin"));
        QCOMPARE(call("GET", "/inventory", {}, token).status, 401);  // the old session ended
        const QString token2 = QString::fromStdString(switched["data"]["token"]);
        // The kiosk was created without products, so a total of 0 shows that the new token reads
        // the kiosk and not the demo shop.
        QCOMPARE(ok(call("GET", "/inventory", {}, token2))["data"]["total"], Json(0));

        ok(call("POST", "/auth/workspaces/default",
                json::dumpBytes(Json{{"businessId", second.toStdString()}}), token2));
        list = ok(call("GET", "/auth/workspaces", {}, token2))["data"]["workspaces"];
        // Both entries are checked because the default must move: the new one gains the mark and
        // the old one loses it.
        QCOMPARE(list[1]["isDefault"], Json(true));
        QCOMPARE(list[0]["isDefault"], Json(false));

        const RawReply created = call(
            "POST", "/auth/businesses",
            json::dumpBytes(Json{{"businessName", "  New Shop "}, {"city", "Ibadan"}}), token2);
        QCOMPARE(created.status, 201);
        // The name was sent with spaces at both ends and must be stored without them. Whoever
        // creates a business gets the role of administrator in it.
        QCOMPARE(created.json()["data"]["business"]["name"], Json("New Shop"));
        QCOMPARE(created.json()["data"]["user"]["role"], Json("admin"));
    }

    // ---- registration

    QString phoneProof(const QString& phone) {
        // Walks the two steps a real registration needs first: ask for a code, then trade it for a
        // proof token. The code is read back from the API, as no message is really delivered. Qt
        // Test does not run this slot as a test, because it takes an argument and returns a value.
        ok(call("POST", "/auth/phone/send-otp",
                json::dumpBytes(Json{{"phone", phone.toStdString()}})));
        const Json verified =
            ok(call("POST", "/auth/phone/verify-otp",
                    json::dumpBytes(Json{{"phone", phone.toStdString()},
                                         {"code", api->lastCodeSentTo(phone).toStdString()}})));
        return QString::fromStdString(verified["data"]["phoneVerificationToken"]);
    }
    // A body in which every field is filled in, so that a refusal can come only from what a test
    // changes in it or from the state of the proof and the account. Each call builds a new object,
    // and tests alter their own copy.
    static Json registration(const char* email, const char* phone, const QString& token) {
        return Json{{"email", email},
                    {"password", "Secret123"},
                    {"businessName", "Bola Stores"},
                    {"businessType", "Provisions"},
                    {"firstName", "Bola"},
                    {"lastName", "Ade"},
                    {"phone", phone},
                    {"address", "4 Market Road"},
                    {"city", "Jos"},
                    {"state", "Plateau"},
                    {"phoneVerificationToken", token.toStdString()}};
    }

    void phoneCodeChecksTheCodeAndItsAttempts() {
        const QString phone = QStringLiteral("08035550000");
        ok(call("POST", "/auth/phone/send-otp", R"({"phone":"08035550000"})"));
        const QString code = api->lastCodeSentTo(phone);
        QCOMPARE(code.size(), 6);
        // The guess must differ from the code just sent, whatever that was, or the count of wrong
        // attempts below would be cut short by a success.
        const QString wrong = code == QLatin1String("111111") ? "222222" : "111111";
        auto check = [&](const QString& typed) {
            return call("POST", "/auth/phone/verify-otp",
                        json::dumpBytes(
                            Json{{"phone", phone.toStdString()}, {"code", typed.toStdString()}}));
        };
        // Attempts one to four are plain mistakes. The fifth, just after the loop, ends the code,
        // so the limit is five wrong tries and the last of them already gets the different error.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(QString::fromStdString(check(wrong).json()["error"]["code"]), "OTP_INVALID");
        QCOMPARE(QString::fromStdString(check(wrong).json()["error"]["code"]),
                 "OTP_TOO_MANY_ATTEMPTS");
        // The right code comes too late here: after the fifth mistake the code is gone, and the
        // server answers as it does for one that has expired.
        QCOMPARE(QString::fromStdString(check(code).json()["error"]["code"]), "OTP_EXPIRED");
        // A new code works once.
        ok(call("POST", "/auth/phone/send-otp", R"({"phone":"08035550000"})"));
        const QString fresh = api->lastCodeSentTo(phone);
        QVERIFY(
            !QString::fromStdString(ok(check(fresh))["data"]["phoneVerificationToken"]).isEmpty());
        // The second use of a code that was accepted a moment ago is refused, so one code cannot
        // yield two proofs.
        QCOMPARE(check(fresh).status, 400);
        // E-mail codes follow the same rules under their own address.
        ok(call("POST", "/auth/email/send-otp", R"({"email":" Ada@Shop.ng "})"));
        // The code was asked for with spaces and capitals in the address and is checked and looked
        // up under the trimmed small-letter form. Both must lead to the same entry, or the code
        // would not be found.
        const Json email = ok(call(
            "POST", "/auth/email/verify-otp",
            json::dumpBytes(Json{{"email", "ada@shop.ng"},
                                 {"code", api->lastCodeSentTo("ada@shop.ng").toStdString()}})));
        QVERIFY(email["data"]["emailVerificationToken"].is_string());
    }

    void registrationNeedsTheProvenNumberAndOpensASession() {
        const QString token = phoneProof(QStringLiteral("08031234567"));
        // A field refused after the proof was checked leaves the proof unspent.
        Json misspelt = registration("new@shop.ng", "08031234567", token);
        // A number where text is expected. All else in the body is valid, so the type of this one
        // field is what is refused.
        misspelt["city"] = 5;
        const RawReply refused = call("POST", "/auth/register", json::dumpBytes(misspelt));
        QCOMPARE(refused.status, 400);
        QCOMPARE(QString::fromStdString(refused.json()["error"]["code"]), "VALIDATION_ERROR");
        // A proof of another number is refused and stays usable for its own.
        const RawReply mismatch =
            call("POST", "/auth/register",
                 json::dumpBytes(registration("new@shop.ng", "08039999999", token)));
        QCOMPARE(mismatch.status, 400);
        // The token was issued for 08031234567 and the body names 08039999999. The next request
        // uses the same token with its own number and succeeds, which shows that neither refusal
        // spent it.
        QCOMPARE(QString::fromStdString(mismatch.json()["error"]["code"]), "VERIFICATION_MISMATCH");
        const RawReply created =
            call("POST", "/auth/register",
                 json::dumpBytes(registration("new@shop.ng", "08031234567", token)));
        QCOMPARE(created.status, 201);
        const Json data = created.json()["data"];
        QCOMPARE(data["user"]["role"], Json("admin"));
        QCOMPARE(data["user"]["phone"], Json("08031234567"));
        QCOMPARE(data["business"]["name"], Json("Bola Stores"));
        const QString access = QString::fromStdString(data["token"]);
        const Json list = ok(call("GET", "/auth/workspaces", {}, access))["data"]["workspaces"];
        QCOMPARE(list.size(), std::size_t(1));
        // Registration makes the person the owner of the one new business. As in the workspace
        // test, the session's role for an owner reads "admin".
        QCOMPARE(list[0]["role"], Json("owner"));
        // The proof is spent, the address taken, and the new password signs in.
        QCOMPARE(QString::fromStdString(
                     call("POST", "/auth/register",
                          json::dumpBytes(registration("other@shop.ng", "08031234567", token)))
                         .json()["error"]["code"]),
                 "VERIFICATION_TOKEN_INVALID");
        // phoneProof() is called again because the first proof is spent; with the old token the
        // request would fail for that reason and not reach the check of the address. The capitals
        // in NEW@ show that the same address in another case counts as taken.
        QCOMPARE(call("POST", "/auth/register",
                      json::dumpBytes(
                          registration("NEW@shop.ng", "08031234567", phoneProof("08031234567"))))
                     .status,
                 409);
        QCOMPARE(
            call("POST", "/auth/login", R"({"email":"new@shop.ng","password":"Secret123"})").status,
            200);
    }

    void aClosedAccountIsRestoredWithAnEmailedCode() {
        LocalApi::AccountSeed seed;
        seed.email = QStringLiteral("gone@shop.ng");
        seed.password = kPassword;
        seed.firstName = QStringLiteral("Gone");
        seed.memberships = {{shop.businessId, QStringLiteral("manager"), false}};
        // The account exists but is closed, which sends registration down another path: it asks
        // for an e-mailed code instead of creating anything.
        seed.active = false;
        api->addAccount(seed);
        const QString token = phoneProof(QStringLiteral("08031234567"));
        const QByteArray body = json::dumpBytes(registration("gone@shop.ng", "08031234567", token));
        const Json asked = ok(call("POST", "/auth/register", body));
        QCOMPARE(asked["data"]["otpRequired"], Json(true));
        // The phone proof alone must not open a closed account, so this first answer carries no
        // session token.
        QVERIFY(!asked["data"].contains("token"));
        const QString code = api->lastCodeSentTo(seed.email);
        QCOMPARE(code.size(), 6);

        // The phone proof from the first request is sent again, here and in the request that
        // succeeds. Asking for the e-mail code and getting it wrong must both leave it unspent.
        Json withCode = registration("gone@shop.ng", "08031234567", token);
        withCode["emailOtp"] = code == QLatin1String("000000") ? "111111" : "000000";
        const RawReply wrong = call("POST", "/auth/register", json::dumpBytes(withCode));
        QCOMPARE(wrong.status, 401);
        QCOMPARE(QString::fromStdString(wrong.json()["error"]["code"]), "OTP_INVALID");
        withCode["emailOtp"] = code.toStdString();
        const Json restored = ok(call("POST", "/auth/register", json::dumpBytes(withCode)));
        QCOMPARE(restored["data"]["restored"], Json(true));
        // The account comes back with the membership it had, as a manager of the demo shop. A new
        // registration would have made it "admin" of a new business.
        QCOMPARE(restored["data"]["user"]["role"], Json("manager"));
        // Registration's password, Secret123, is now the one that signs in, though the account was
        // seeded with the shared demo password.
        QCOMPARE(call("POST", "/auth/login", R"({"email":"gone@shop.ng","password":"Secret123"})")
                     .status,
                 200);
    }

    // Each query starts with "&" because the test adds it after the limit and the cursor. The
    // totals count the seeded catalogue, so adding or removing a demo product means updating this
    // table and the page arithmetic in pagesByNumberAndTheSideLists().
    void catalogueLists_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("total");
        QTest::newRow("everything") << "" << 32;
        QTest::newRow("a category") << "&category=Drinks" << 6;
        QTest::newRow("All is no filter") << "&category=All" << 32;
        QTest::newRow("search by name") << "&search=milk" << 2;
        QTest::newRow("search by sku") << "&search=hou-00" << 6;
        QTest::newRow("nothing matches") << "&search=zzz" << 0;
    }
    void catalogueLists() {
        QFETCH(QString, query);
        QFETCH(int, total);
        const QString token = signIn(kSales);
        // Walk every page by cursor: each product exactly once, in name order.
        QStringList names;
        QString path = "/inventory?limit=5" + query;
        // The limit on pages keeps a cursor that leads nowhere from looping for ever. The longest
        // walk is 32 products at 5 a page, six full pages and one of two, so 7 of the 20 are used.
        for (int pages = 0; pages < 20; ++pages) {
            const Json data = ok(call("GET", path, {}, token))["data"];
            // The total is the number of matches for the whole query, so it must be the same on
            // each page of the walk.
            QCOMPARE(data["total"], Json(total));
            for (const Json& p : data["items"]) names << QString::fromStdString(p["name"]);
            if (!data["hasNext"].get<bool>()) {
                // On the last page the key must be absent, not null or empty, because contains()
                // would be true for those.
                QVERIFY(!data.contains("nextCursor"));
                break;
            }
            // The filter has to be repeated with the cursor. Without it the next page would be
            // asked of the whole catalogue and the total would no longer agree.
            path =
                "/inventory?limit=5&cursor=" + QString::fromStdString(data["nextCursor"]) + query;
        }
        QCOMPARE(int(names.size()), total);
        QStringList sorted = names;
        // The expected order ignores case, the same rule that lets "AAA seeded" stand before the
        // other names in theListFollowsCatalogueChanges().
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(names, sorted);
        // The count above could still be right if one product came twice and another was left out.
        // Comparing the number of distinct names rules that out.
        QCOMPARE(int(QSet<QString>(names.begin(), names.end()).size()), total);
    }

    // The list is read again after every kind of catalogue change: a product created,
    // renamed, seeded and deleted takes or leaves its place in name order at once.
    void theListFollowsCatalogueChanges() {
        const QString token = signIn(kManager);
        // A limit of 100 takes in the 32 seeded products and the few added here, so one request
        // shows the whole order and no cursor is involved.
        const auto names = [&] {
            QStringList all;
            const Json page = ok(call("GET", "/inventory?limit=100", {}, token));
            for (const Json& p : page["data"]["items"]) all << QString::fromStdString(p["name"]);
            return all;
        };
        const QStringList before = names();
        QVERIFY(before.size() > 2);

        const QString id = QString::fromStdString(
            ok(call("POST", "/inventory", R"({"name":"aaa first"})", token))["data"]["id"]);
        QCOMPARE(names(), QStringList{"aaa first"} + before);
        // Renaming sends the same product from the first place to the last, so the order must
        // follow the new name and the old place must be given up.
        ok(call("PUT", "/inventory/" + id, R"({"name":"zzz last"})", token));
        QCOMPARE(names(), before + QStringList{"zzz last"});

        LocalApi::ProductSeed seed;
        seed.name = QStringLiteral("AAA seeded");
        // This product is added directly through the API and not over HTTP. The list must notice
        // that route as well, and the capitals must not change where it sorts.
        api->addProduct(shop.businessId, seed);
        QCOMPARE(names(), QStringList{"AAA seeded"} + before + QStringList{"zzz last"});

        QCOMPARE(call("DELETE", "/inventory/" + id, {}, token).status, 200);
        QCOMPARE(names(), QStringList{"AAA seeded"} + before);
    }

    void pagesByNumberAndTheSideLists() {
        const QString token = signIn(kSales);
        const Json page2 = ok(call("GET", "/inventory?limit=10&page=2", {}, token))["data"];
        QCOMPARE(page2["page"], Json(2));
        QCOMPARE(page2["items"].size(), std::size_t(10));
        QCOMPARE(page2["hasPrev"], Json(true));
        const Json page4 = ok(call("GET", "/inventory?limit=10&page=4", {}, token))["data"];
        // Three pages of ten take 30 of the 32 products, which leaves two for the fourth and
        // nothing after it.
        QCOMPARE(page4["items"].size(), std::size_t(2));
        QCOMPARE(page4["hasNext"], Json(false));

        const Json product = page2["items"][0];
        QVERIFY(product["units"].is_array());
        Json one = ok(
            call("GET", "/inventory/" + QString::fromStdString(product["id"]), {}, token))["data"];
        // The product's own answer adds its stock history to what the list shows.
        QVERIFY(one["stockAdjustments"].is_array());
        QCOMPARE(one["totalAdjustments"], Json(one["stockAdjustments"].size()));
        // Once the two history fields are taken away, the rest must equal the list's entry field
        // for field. A field added to only one of the two answers will fail here.
        one.erase("stockAdjustments");
        one.erase("totalAdjustments");
        QCOMPARE(one, product);

        const Json low = ok(call("GET", "/inventory/low-stock", {}, token))["data"]["items"];
        QStringList lowNames;
        for (const Json& p : low) {
            lowNames << QString::fromStdString(p["name"]);
            // A product that stands exactly at its threshold counts as low, hence "less than or
            // equal".
            QVERIFY(p["quantity"].get<qint64>() <= p["lowStockThreshold"].get<qint64>());
        }
        QVERIFY(lowNames.contains(QStringLiteral("Plantain Chips")));
        QVERIFY(!lowNames.contains(QStringLiteral("Knorr Cubes")));
        const Json categories = ok(call("GET", "/inventory/categories", {}, token))["data"];
        QCOMPARE(categories.size(), std::size_t(7));
        QCOMPARE(categories[0]["name"], Json("Beverages"));
    }

    void salesAndDebtsLists() {
        const QString token = signIn(kAdmin);
        const Json all = ok(call("GET", "/sales?limit=100", {}, token))["data"];
        QCOMPARE(all["total"], Json(6));
        // The times are ISO text of one form, so comparing them as text compares them as times.
        // "9999" sorts after any of them and lets the first sale pass.
        QString previous = QStringLiteral("9999");
        QSet<QString> prefixes;
        for (const Json& sale : all["items"]) {
            const QString at = QString::fromStdString(sale["createdAt"]);
            QVERIFY2(at <= previous, "newest first");
            previous = at;
            // A receipt shows the first six characters of the id: ids share no prefix,
            // not even of five characters.
            prefixes << QString::fromStdString(sale["id"]).left(5).toUpper();
        }
        // Six sales must give six different prefixes. They are put in capitals first, so two ids
        // that differ only in case would count as a clash.
        QCOMPARE(prefixes.size(), 6);
        // Dates are the shop's calendar days; the demo's sales go back 50 hours.
        const QString today = now.toLocalTime().date().toString(Qt::ISODate);
        // The same date is given as start and end, so the end day must be included in full;
        // otherwise the day would come back empty and not with three sales.
        const Json todays =
            ok(call("GET", "/sales?startDate=" + today + "&endDate=" + today, {}, token))["data"];
        QCOMPARE(todays["total"], Json(3));
        const QString manager = api->accountId(kManager);
        const Json theirs = ok(call("GET", "/sales?salespersonId=" + manager, {}, token))["data"];
        QCOMPARE(theirs["total"], Json(2));

        // The credit sale's debt (the most recently changed) and three recorded by hand.
        const Json debts = ok(call("GET", "/debts", {}, token))["data"]["items"];
        QCOMPARE(debts.size(), std::size_t(4));
        // This balance of 11300 is the starting point for the sum in
        // syncBatchChangesTheShopOnceEach(), where a payment of 5000 leaves 6300.
        QCOMPARE(debts[0]["outstandingAmount"], Json(11300));
        QCOMPARE(debts[0]["status"], Json("pending"));
        QCOMPARE(ok(call("GET", "/debts?status=paid", {}, token))["data"]["total"], Json(1));
        QCOMPARE(ok(call("GET", "/debts?search=ngozi", {}, token))["data"]["total"], Json(1));
        const Json summary = ok(call("GET", "/sales/analytics/summary", {}, token))["data"];
        QCOMPARE(summary["totalSales"], Json(6));
        QCOMPARE(summary["pendingSales"], Json(1));
    }

    // A manager's offline work (a salesperson may not adjust stock, in the batch either).
    void syncBatchChangesTheShopOnceEach() {
        const QString token = signIn(kManager);
        const QString offline = offlineToken(token);
        const QString cola = productId(QStringLiteral("Coca-Cola"));
        const QString soap = productId(QStringLiteral("Dettol"));
        // Takes the first debt in the API's own list, the one with 11300 outstanding; the balance
        // expected in check() depends on that.
        const QString debtId = QString::fromStdString(api->debts(shop.businessId).at(0)["id"]);
        const qint64 colaBefore = stockOf(cola);
        const qint64 soapBefore = stockOf(soap);

        // The three kinds of operation travel together, so the test also covers their order in the
        // answer. In the sale, quantity counts single pieces and unitQuantity counts packs: 24
        // bottles are 2 cartons of 12, and unitPrice is the price of one carton.
        const Json operations =
            Json::array({Json{{"operationId", "op-sale"},
                              {"type", "sale.create"},
                              {"clientTimestamp", "2026-03-02T09:30:00.000Z"},
                              {"payload",
                               {{"items", Json::array({Json{{"productId", cola.toStdString()},
                                                            {"quantity", 24},
                                                            {"unit", "Carton"},
                                                            {"unitQuantity", 2},
                                                            {"unitPrice", 2900}}})},
                                {"paymentMethod", "transfer"}}}},
                         Json{{"operationId", "op-adjust"},
                              {"type", "inventory.adjustStock"},
                              {"clientTimestamp", "2026-03-02T09:31:00.000Z"},
                              {"payload",
                               {{"productId", soap.toStdString()},
                                {"quantity", 10},
                                {"type", "subtract"},
                                {"adjustmentType", "subtract"},
                                {"reason", "Damaged"}}}},
                         Json{{"operationId", "op-pay"},
                              {"type", "debt.recordPayment"},
                              {"clientTimestamp", "2026-03-02T09:32:00.000Z"},
                              {"payload", {{"debtId", debtId.toStdString()}, {"amount", 5000}}}}});
        const Json first = batch(token, offline, operations);
        QCOMPARE(first.size(), std::size_t(3));
        for (const Json& verdict : first) QCOMPARE(verdict["status"], Json("applied"));
        const QString saleId = QString::fromStdString(first[0]["serverId"]);

        // Run after the first sending and again after the second with the same expected figures,
        // which is what "applied once" means. The "before" values are taken once, outside, so a
        // second application would show up as 48 colas gone instead of 24.
        auto check = [&] {
            QCOMPARE(stockOf(cola), colaBefore - 24);
            QCOMPARE(stockOf(soap), soapBefore - 10);
            QCOMPARE((*api->debt(debtId))["outstandingAmount"], Json(6300));
            QCOMPARE((*api->debt(debtId))["status"], Json("partial"));
            const Json list = ok(call("GET", "/sales?limit=100", {}, token))["data"]["items"];
            int found = 0;
            // Adds one for each match, so a sale that was stored twice gives 2 and fails. The
            // seven sales are the six of the demo and this one.
            for (const Json& sale : list) found += sale["id"] == Json(saleId.toStdString());
            QCOMPARE(found, 1);
            QCOMPARE(list.size(), std::size_t(7));
        };
        check();
        const Json sale = *api->sale(saleId);
        // The total is 2 cartons at 2900, which makes 5800. Multiplying the 24 pieces by the price
        // would give 69600.
        QCOMPARE(sale["totalAmount"], Json(5800));
        // The sale keeps the time at which the client made it, 09:30, and not the time at which
        // the batch arrived.
        QCOMPARE(sale["createdAt"], Json("2026-03-02T09:30:00.000Z"));
        QCOMPARE(sale["createdByDetails"]["role"], Json("manager"));

        // The same operations again: answered "duplicate" with the same ids, applied never twice.
        const Json again = batch(token, offline, operations);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(again[i]["status"], Json("duplicate"));
            QCOMPARE(again[i]["serverId"], first[i]["serverId"]);
        }
        check();
        // The ledger counts how often an operation was received, and both sendings are counted
        // even though only the first changed the shop.
        QCOMPARE(api->sync().ledger().value(QStringLiteral("op-sale")).receipts, 2);
    }

    // Each refused operation changes nothing: no stock, sale, debt or ledger entry, however
    // far its reading got before the field that refused it.
    void syncBatchRefusesWhatCannotApply_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // The texts contain @candle and @debt because Qt Test builds the table before init() has
        // made a shop, when no ids exist yet. The test puts the real ids in. Rows run as the
        // manager unless they name another user.
        auto row = [](const char* name, const char* operation, const char* status,
                      const char* message, const QString& user = kManager) {
            QTest::newRow(name) << user << QByteArray(operation) << QString::fromLatin1(status)
                                << QString::fromUtf8(message);
        };
        row("more than the stock",
            R"({"operationId":"x","type":"sale.create","payload":{"items":)"
            R"([{"productId":"@candle","quantity":6}]}})",
            "conflict", "Only 5 Piece of Candle (Big) left in stock");
        row("unknown product",
            R"({"operationId":"x","type":"sale.create","payload":{"items":)"
            R"([{"productId":"nope","quantity":1}]}})",
            "conflict", "Product nope not found");
        // Nothing is paid, so the sale would open a debt, and a debt needs a name to stand under.
        row("credit without a customer",
            R"({"operationId":"x","type":"sale.create","payload":{"items":)"
            R"([{"productId":"@candle","quantity":1}],"amountPaid":0}})",
            "error", "customerName is required for a sale on credit");
        row("sale notes a number",
            R"({"operationId":"x","type":"sale.create","payload":{"items":)"
            R"([{"productId":"@candle","quantity":1}],"notes":9}})",
            "error", "notes must be text");
        // The customer's name is given here, so that the sale on credit passes that check and the
        // phone number is what gets refused.
        row("customer phone a number",
            R"({"operationId":"x","type":"sale.create","payload":{"items":)"
            R"([{"productId":"@candle","quantity":1}],"amountPaid":0,)"
            R"("customerName":"Ada","customerPhone":8031234567}})",
            "error", "customerPhone must be text");
        row("unknown type", R"({"operationId":"x","type":"sale.teleport","payload":{}})", "error",
            "Unsupported operation type sale.teleport");
        row("type a number", R"({"operationId":"op-x","type":5})", "error", "type must be text");
        row("payload not an object", R"({"operationId":"x","type":"sale.create","payload":[1]})",
            "error", "payload must be an object");
        row("no operation id", R"({"type":"sale.create","payload":{}})", "error",
            "operationId is required");
        row("not an object", "42", "error", "An operation must be an object");
        row("wrong adjustment kind",
            R"({"operationId":"x","type":"inventory.adjustStock","payload":)"
            R"({"productId":"@candle","quantity":1,"type":"steal"}})",
            "error", R"(type must be "add" or "subtract")");
        row("adjustment reason a number",
            R"({"operationId":"x","type":"inventory.adjustStock","payload":)"
            R"({"productId":"@candle","quantity":5,"type":"add","reason":9}})",
            "error", "reason must be text");
        // The payload is a valid one that a manager could send. Only the user differs, so the
        // refusal comes from the role.
        row("a salesperson adjusting stock",
            R"({"operationId":"x","type":"inventory.adjustStock","payload":)"
            R"({"productId":"@candle","quantity":5,"type":"add","reason":"Delivery"}})",
            "conflict", "You do not have permission to adjust stock", kSales);
        row("overpaying a debt",
            R"({"operationId":"x","type":"debt.recordPayment","payload":)"
            R"({"debtId":"@debt","amount":999999}})",
            "error", "The amount is more than the outstanding balance");
        row("repayment notes a number",
            R"({"operationId":"x","type":"debt.recordPayment","payload":)"
            R"({"debtId":"@debt","amount":500,"notes":9}})",
            "error", "notes must be text");
    }
    void syncBatchRefusesWhatCannotApply() {
        QFETCH(QString, user);
        QFETCH(QByteArray, operation);
        QFETCH(QString, status);
        QFETCH(QString, message);
        // The ids and the "before" values are read before the user under test signs in. They do
        // not depend on what that user is allowed to see.
        const QString candle = productId(QStringLiteral("Candle"));
        const QString debtId = QString::fromStdString(api->debts(shop.businessId).at(0)["id"]);
        operation.replace("@candle", candle.toLatin1()).replace("@debt", debtId.toLatin1());
        const qint64 stock = stockOf(candle);
        const Json debtBefore = *api->debt(debtId);
        const QString token = signIn(user);
        const QString offline = offlineToken(token);
        // Sent three times: refused three times, and still nothing changed.
        for (int i = 0; i < 3; ++i) {
            // If a refusal were written to the ledger, the second sending would come back as
            // "duplicate". Getting the same status and message three times shows that each sending
            // is judged afresh.
            const Json verdict = batch(token, offline, Json::array({json::parse(operation)}))[0];
            QCOMPARE(QString::fromStdString(verdict["status"]), status);
            QCOMPARE(QString::fromStdString(verdict["message"]), message);
        }
        // An empty ledger also means that the id of a refused operation stays free, so the client
        // can send it again once the cause is gone.
        QVERIFY(api->sync().ledger().isEmpty());
        QCOMPARE(stockOf(candle), stock);
        QCOMPARE(int(api->sales(shop.businessId).size()), 6);
        QCOMPARE(*api->debt(debtId), debtBefore);
    }

    void onlineWritesShareTheLedgerWithTheBatch() {
        const QString token = signIn(kManager);
        const QString rice = productId(QStringLiteral("Mama Gold"));
        const QByteArray body = json::dumpBytes(
            Json{{"items", Json::array({Json{{"productId", rice.toStdString()}, {"quantity", 2}}})},
                 {"amountPaid", 10000},
                 {"customerName", "Mr. Musa"}});
        // The key goes in a header here and is reused below as the operationId of a batch. Both
        // are looked up in one ledger, which is what makes the two routes agree.
        const RawReply created = call("POST", "/sales", body, token, "key-1");
        QCOMPARE(created.status, 201);
        const Json sale = created.json()["data"];
        // 10000 was paid and 9600 is owed, so the two bags came to 19600. A part payment is enough
        // to open a debt: the four of the demo become five.
        QCOMPARE(sale["outstandingBalance"], Json(9600));
        QVERIFY(sale["debtId"].is_string());
        QCOMPARE(int(api->debts(shop.businessId).size()), 5);
        // The online attempt's answer was lost; it is sent again and then synced offline.
        QCOMPARE(call("POST", "/sales", body, token, "key-1").json()["data"]["id"], sale["id"]);
        const Json verdict = batch(token, offlineToken(token),
                                   Json::array({Json{{"operationId", "key-1"},
                                                     {"type", "sale.create"},
                                                     {"payload", json::parse(body)}}}))[0];
        QCOMPARE(verdict["status"], Json("duplicate"));
        QCOMPARE(verdict["serverId"], sale["id"]);
        QCOMPARE(stockOf(rice), 12 - 1 - 2);  // one sold in the demo, two here, once
        QCOMPARE(int(api->sales(shop.businessId).size()), 7);

        const QString debtId = QString::fromStdString(sale["debtId"]);
        const QByteArray pay = json::dumpBytes(Json{{"type", "payment"}, {"amount", 600}});
        // The first sending creates the payment and answers 201. The repeat under the same key
        // answers 200 and takes nothing more off: 9600 less one payment of 600 is 9000.
        QCOMPARE(call("POST", "/debts/" + debtId + "/transactions", pay, token, "pay-1").status,
                 201);
        QCOMPARE(call("POST", "/debts/" + debtId + "/transactions", pay, token, "pay-1").status,
                 200);
        QCOMPARE((*api->debt(debtId))["outstandingAmount"], Json(9000));

        // No key is sent, so this change has no protection against being repeated. It adds 5 to
        // the 9 that are left, which makes 14.
        const RawReply adjusted = call("POST", "/inventory/" + rice + "/adjust-stock",
                                       R"({"quantity":5,"reason":"Delivery","type":"add"})", token);
        QCOMPARE(adjusted.json()["data"]["quantity"], Json(14));

        QCOMPARE(call("DELETE", "/sales/" + QString::fromStdString(sale["id"]), {}, token).status,
                 200);
        // Deleting the sale puts its two bags back: 14 and 2 make 16.
        QCOMPARE(stockOf(rice), 16);
        QCOMPARE(call("GET", "/sales/" + QString::fromStdString(sale["id"]), {}, token).status,
                 404);
    }

    void salespeopleMayNotDeleteOrAdjust() {
        const QString token = signIn(kSales);
        const QString saleId = QString::fromStdString(api->sales(shop.businessId).at(0)["id"]);
        QCOMPARE(call("DELETE", "/sales/" + saleId, {}, token).status, 403);
        // productId() signs in as the administrator only to find the id. The adjustment itself is
        // sent with the salesperson's token, which is what gets the 403.
        QCOMPARE(call("POST", "/inventory/" + productId("Sprite") + "/adjust-stock",
                      R"({"quantity":1,"type":"add"})", token)
                     .status,
                 403);
    }

    // An idempotency key answers again only for the change it made: the same kind of
    // change on the same record. Used for anything else it is refused and changes nothing.
    void aKeyIsReplayedOnlyForItsOwnChange() {
        const QString token = signIn(kManager);
        const QString cola = productId(QStringLiteral("Coca-Cola"));
        const QString soap = productId(QStringLiteral("Dettol"));
        const QString debtId = QString::fromStdString(api->debts(shop.businessId).at(0)["id"]);
        const QByteArray add = R"({"quantity":5,"reason":"Delivery","type":"add"})";
        const qint64 colaBefore = stockOf(cola);
        const qint64 soapBefore = stockOf(soap);
        const Json debtBefore = *api->debt(debtId);

        // Unlike a repeated payment, a repeated adjustment answers 200 both times, so the status
        // does not tell the two sendings apart. The stock does: it rises by 5 once, not by 10.
        QCOMPARE(call("POST", "/inventory/" + cola + "/adjust-stock", add, token, "key-adj").status,
                 200);
        QCOMPARE(call("POST", "/inventory/" + cola + "/adjust-stock", add, token, "key-adj").status,
                 200);
        QCOMPARE(stockOf(cola), colaBefore + 5);

        struct Misuse {
            const char* path;
            QByteArray body;
        };
        // The three cases differ from the first change in turn: the same kind on another product,
        // another kind on a debt, and a sale that even names the same product. Each body would be
        // valid under a key of its own.
        const QList<Misuse> misuses = {
            {"/inventory/@soap/adjust-stock", add},
            {"/debts/@debt/transactions", R"({"amount":500})"},
            {"/sales",
             json::dumpBytes(Json{{"items", Json::array({Json{{"productId", cola.toStdString()},
                                                              {"quantity", 1}}})}})},
        };
        for (const Misuse& misuse : misuses) {
            QString path = QString::fromLatin1(misuse.path);
            path.replace(QStringLiteral("@soap"), soap).replace(QStringLiteral("@debt"), debtId);
            const RawReply reply = call("POST", path, misuse.body, token, "key-adj");
            QCOMPARE(reply.status, 409);
            QCOMPARE(reply.json()["error"]["code"], Json("IDEMPOTENCY_CONFLICT"));
        }
        // In the batch too: the same change is a duplicate, another one a conflict.
        const Json verdicts = batch(
            token, offlineToken(token),
            Json::array(
                {Json{{"operationId", "key-adj"},
                      {"type", "inventory.adjustStock"},
                      {"payload",
                       Json{{"productId", cola.toStdString()}, {"quantity", 5}, {"type", "add"}}}},
                 Json{{"operationId", "key-adj"},
                      {"type", "inventory.adjustStock"},
                      {"payload",
                       Json{{"productId", soap.toStdString()}, {"quantity", 5}, {"type", "add"}}}},
                 Json{{"operationId", "key-adj"},
                      {"type", "debt.recordPayment"},
                      {"payload", Json{{"debtId", debtId.toStdString()}, {"amount", 500}}}}}));
        // The first adjustment gave the reason "Delivery" and this one gives none, yet it counts
        // as the same change. What is compared is the kind of change and the record, not the whole
        // body.
        QCOMPARE(verdicts[0]["status"], Json("duplicate"));
        QCOMPARE(verdicts[1]["status"], Json("conflict"));
        QCOMPARE(verdicts[2]["status"], Json("conflict"));
        QCOMPARE(verdicts[2]["message"],
                 Json("This operation id was already used for another change"));

        QCOMPARE(stockOf(cola), colaBefore + 5);
        QCOMPARE(stockOf(soap), soapBefore);
        QCOMPARE(*api->debt(debtId), debtBefore);
        QCOMPARE(int(api->sales(shop.businessId).size()), 6);
        // The refused uses leave no entry of their own, so the one entry is the adjustment that
        // was made.
        QCOMPARE(int(api->sync().ledger().size()), 1);
    }

    // The batch is applied for the offline token's own user, signed in: a token kept after
    // sign-out, or sent under someone else's session, applies nothing (401, so the client
    // renews its sessions).
    void theBatchNeedsItsUsersBearer() {
        const QString manager = signIn(kManager);
        const QString sales = signIn(kSales);
        const QString offline = offlineToken(sales);
        const QString cola = productId(QStringLiteral("Coca-Cola"));
        const qint64 stock = stockOf(cola);
        const Json sale = Json::array(
            {Json{{"operationId", "op-sale"},
                  {"type", "sale.create"},
                  {"payload", Json{{"items", Json::array({Json{{"productId", cola.toStdString()},
                                                               {"quantity", 1}}})}}}}});

        // Sends the same offline token and the same operation each time, so only the bearer
        // decides which error comes back.
        auto refused = [&](const QString& bearer, const char* code) {
            const RawReply reply = postBatch(bearer, offline, sale);
            QCOMPARE(reply.status, 401);
            QCOMPARE(reply.json()["error"]["code"], Json(code));
        };
        refused({}, "AUTHENTICATION_ERROR");
        refused(manager, "OFFLINE_SESSION_MISMATCH");
        QCOMPARE(stockOf(cola), stock);
        QVERIFY(api->sync().ledger().isEmpty());

        // The two refusals did not use up the operation's id, so under the right bearer the very
        // same batch is applied and not reported as a duplicate.
        QCOMPARE(batch(sales, offline, sale)[0]["status"], Json("applied"));
        QCOMPARE(stockOf(cola), stock - 1);
        ok(call("POST", "/auth/logout", {}, sales));
        refused(sales, "AUTHENTICATION_ERROR");
        // The sending after the logout is not counted as a receipt: the bearer is refused before
        // the ledger is touched.
        QCOMPARE(api->sync().ledger().value(QStringLiteral("op-sale")).receipts, 1);
    }

    // A forgotten password: a code e-mailed to the address, then a new password with it.
    void aForgottenPasswordIsResetWithAnEmailedCode() {
        // Goes through ok(), so the request must succeed even for an address without an account.
        // Only the text is returned, and the code has to be fetched from the API.
        auto forgot = [&](const char* email) {
            return ok(call("POST", "/auth/forgot-password",
                           json::dumpBytes(Json{{"email", email}})))["data"]["message"];
        };
        auto reset = [&](const QString& code, const char* password) {
            return call("POST", "/auth/reset-password-with-code",
                        json::dumpBytes(Json{{"email", kManager.toStdString()},
                                             {"code", code.toStdString()},
                                             {"newPassword", password}}));
        };
        auto signsIn = [&](const char* password) {
            return call("POST", "/auth/login",
                        json::dumpBytes(
                            Json{{"email", kManager.toStdString()}, {"password", password}}))
                       .status == 200;
        };
        // The same answer for an address nobody uses, and no code goes out.
        QCOMPARE(forgot("ghost@demo.pazuno.test"), forgot(" Manager@Demo.Pazuno.Test "));
        // The identical answer keeps a caller from learning which addresses have accounts. The
        // only difference is that no code was made, and that shows inside the API alone.
        QVERIFY(api->lastCodeSentTo(QStringLiteral("ghost@demo.pazuno.test")).isEmpty());
        const QString code = api->lastCodeSentTo(kManager);
        QCOMPARE(code.size(), 6);
        const QString wrong = code == QLatin1String("111111") ? "222222" : "111111";

        QCOMPARE(reset(wrong, "NewSecret1").json()["error"]["code"], Json("OTP_INVALID"));
        const RawReply done = reset(code, "NewSecret1");
        QCOMPARE(done.status, 200);
        QCOMPARE(done.json()["data"]["message"], Json("Password reset successfully."));
        QVERIFY(signsIn("NewSecret1"));
        // The old password must stop working as soon as the new one is set; a reset that merely
        // added a second password would fail here.
        QVERIFY(!signsIn(kPassword.toUtf8().constData()));
        QCOMPARE(reset(code, "Another1").json()["error"]["code"], Json("OTP_EXPIRED"));  // spent

        // A code sent to verify the address does not reset its password.
        ok(call("POST", "/auth/email/send-otp",
                json::dumpBytes(Json{{"email", kManager.toStdString()}})));
        // The latest code for this address is the one sent to verify it, but it was issued for
        // another purpose. No reset code is open at this point, so the answer is the one for an
        // expired code and not "wrong code".
        QCOMPARE(reset(api->lastCodeSentTo(kManager), "Another1").json()["error"]["code"],
                 Json("OTP_EXPIRED"));
        // Five wrong codes end a code; an old one expires.
        forgot("manager@demo.pazuno.test");
        const QString second = api->lastCodeSentTo(kManager);
        const QString miss = second == QLatin1String("111111") ? "222222" : "111111";
        // Four misses are answered as wrong, and the fifth ends the code, the same limit as for
        // phone codes. After that even the right code counts as expired.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(reset(miss, "Another1").json()["error"]["code"], Json("OTP_INVALID"));
        QCOMPARE(reset(miss, "Another1").json()["error"]["code"], Json("OTP_TOO_MANY_ATTEMPTS"));
        QCOMPARE(reset(second, "Another1").json()["error"]["code"], Json("OTP_EXPIRED"));
        forgot("manager@demo.pazuno.test");
        // 11 minutes is past the life of a reset code, so the correct code from the new request is
        // refused too.
        now = now.addSecs(11 * 60);
        QCOMPARE(reset(api->lastCodeSentTo(kManager), "Another1").json()["error"]["code"],
                 Json("OTP_EXPIRED"));
        // Each of the refused attempts asked for "Another1". The password set by the one
        // successful reset must still be in force.
        QVERIFY(signsIn("NewSecret1"));
    }

    void theFirstOpenIsRecordedOncePerInstall() {
        const QByteArray report =
            R"({"installId":"6F1C1F9E-4A39-4C0E-9D6A-2B7F0F0A8C11","appVersion":"2.12.0"})";
        const RawReply first = call("POST", "/attribution/install", report);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.json()["data"]["firstOpen"], Json(true));
        // Sent again (an answer lost on the way): accepted, and nothing new.
        const RawReply again = call("POST", "/attribution/install", report);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json()["data"]["firstOpen"], Json(false));
        // Both answers must name the install in the same form, so the id can be matched whichever
        // of the two answers reached the client.
        QCOMPARE(again.json()["data"]["installId"], first.json()["data"]["installId"]);
    }

    void badInputGetsTheErrorEnvelope_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        // @cola, @debt and @offline are filled in by the test, as the ids and the token do not
        // exist while the table is built. signedIn decides only whether the request under test
        // carries a bearer.
        auto row = [](const char* name, const char* method, const char* path, const char* body,
                      bool signedIn, int status, const char* code) {
            QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path)
                                << QByteArray(body) << signedIn << status
                                << QString::fromLatin1(code);
        };
        row("login, malformed JSON", "POST", "/auth/login", "{\"email\":", false, 400,
            "BAD_REQUEST");
        // An empty body is not the same case as broken JSON: it gets VALIDATION_ERROR, while the
        // row above gets BAD_REQUEST.
        row("login, empty body", "POST", "/auth/login", "", false, 400, "VALIDATION_ERROR");
        row("login, a list", "POST", "/auth/login", "[1,2]", false, 400, "VALIDATION_ERROR");
        row("login, no password", "POST", "/auth/login", R"({"email":"a@b.c"})", false, 400,
            "VALIDATION_ERROR");
        row("login, e-mail a number", "POST", "/auth/login", R"({"email":5,"password":"x"})", false,
            400, "VALIDATION_ERROR");
        row("login, wrong password", "POST", "/auth/login",
            R"({"email":"admin@demo.pazuno.test","password":"nope"})", false, 401,
            "INVALID_CREDENTIALS");
        // The status and code are the same as for a wrong password, so the answer does not show
        // whether the address has an account.
        row("login, unknown account", "POST", "/auth/login",
            R"({"email":"ghost@demo.pazuno.test","password":"pw-demo-1"})", false, 401,
            "INVALID_CREDENTIALS");
        // The body is left empty here and replaced in the test, which recognises the row by this
        // exact name. If the name changes in one place only, the empty body is sent and the answer
        // is VALIDATION_ERROR.
        row("login, deep nesting", "POST", "/auth/login", "", false, 400, "BAD_REQUEST");
        row("refresh, no token", "POST", "/auth/refresh-token", "{}", false, 400,
            "VALIDATION_ERROR");
        row("refresh, unknown token", "POST", "/auth/refresh-token", R"({"refreshToken":"rt_x"})",
            false, 401, "INVALID_REFRESH_TOKEN");
        row("verify, no challenge", "POST", "/auth/mfa/verify", R"({"code":"123456"})", false, 400,
            "VALIDATION_ERROR");
        row("verify, unknown challenge", "POST", "/auth/mfa/verify",
            R"({"challengeToken":"ch_x","code":"1"})", false, 401, "MFA_CHALLENGE_EXPIRED");
        row("products, no bearer", "GET", "/inventory", "", false, 401, "AUTHENTICATION_ERROR");
        row("profile, no bearer", "GET", "/auth/account/profile", "", false, 401,
            "AUTHENTICATION_ERROR");
        row("offline session, no bearer", "POST", "/auth/offline-session", "", false, 401,
            "AUTHENTICATION_ERROR");
        row("products, limit a word", "GET", "/inventory?limit=lots", "", true, 400,
            "VALIDATION_ERROR");
        row("products, limit 0", "GET", "/inventory?limit=0", "", true, 400, "VALIDATION_ERROR");
        row("products, forged cursor", "GET", "/inventory?cursor=%%%", "", true, 400,
            "VALIDATION_ERROR");
        row("products, page a word", "GET", "/inventory?page=two", "", true, 400,
            "VALIDATION_ERROR");
        row("product, unknown id", "GET", "/inventory/prd_nope", "", true, 404, "NOT_FOUND");
        row("adjust, unknown product", "POST", "/inventory/prd_nope/adjust-stock",
            R"({"quantity":1,"type":"add"})", true, 404, "NOT_FOUND");
        row("adjust, quantity text", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":"1","type":"add"})", true, 400, "VALIDATION_ERROR");
        row("adjust, fractional quantity", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":1.5,"type":"add"})", true, 400, "VALIDATION_ERROR");
        // The request is well formed and clashes only with the stock at hand, so it gets 409 and
        // not the 400 of a malformed field.
        row("adjust, below zero", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":100000,"type":"subtract"})", true, 409, "INSUFFICIENT_STOCK");
        // The number fits a 64-bit integer, whose largest value is about 9.22 quintillion, with
        // room to spare. The refusal therefore comes from the server's own limit on stock and not
        // from a number that could not be read.
        row("adjust, past the largest stock", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":8999999999999999,"type":"add"})", true, 400, "VALIDATION_ERROR");
        row("adjust, reason a number", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":5,"type":"add","reason":9})", true, 400, "VALIDATION_ERROR");
        row("adjust, unit name a number", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":12,"type":"add","unitName":12,"unitQuantity":1})", true, 400,
            "VALIDATION_ERROR");
        row("adjust, unit quantity text", "POST", "/inventory/@cola/adjust-stock",
            R"({"quantity":12,"type":"add","unitName":"Carton","unitQuantity":"1"})", true, 400,
            "VALIDATION_ERROR");
        row("create, no name", "POST", "/inventory", R"({"category":"Drinks"})", true, 400,
            "VALIDATION_ERROR");
        row("create, negative price", "POST", "/inventory", R"({"name":"X","sellingPrice":-1})",
            true, 400, "VALIDATION_ERROR");
        row("create, fractional stock", "POST", "/inventory", R"({"name":"X","quantity":1.5})",
            true, 400, "VALIDATION_ERROR");
        row("update, unknown id", "PUT", "/inventory/prd_nope", R"({"name":"X"})", true, 404,
            "NOT_FOUND");
        row("update, blank name", "PUT", "/inventory/@cola", R"({"name":"  "})", true, 400,
            "VALIDATION_ERROR");
        row("update, units not a list", "PUT", "/inventory/@cola", R"({"units":{}})", true, 400,
            "VALIDATION_ERROR");
        row("delete, unknown id", "DELETE", "/inventory/prd_nope", "", true, 404, "NOT_FOUND");
        row("unit, factor 1", "POST", "/inventory/@cola/units",
            R"({"name":"Single","conversionFactor":1})", true, 400, "VALIDATION_ERROR");
        row("unit, no name", "POST", "/inventory/@cola/units", R"({"conversionFactor":6})", true,
            400, "VALIDATION_ERROR");
        // Five thousand million is more than 32 bits can hold (4,294,967,295), so the factor must
        // be read in a wider type before it is compared with the limit.
        row("unit, factor too large", "POST", "/inventory/@cola/units",
            R"({"name":"Lorry","conversionFactor":5000000000})", true, 400, "VALIDATION_ERROR");
        row("unit, unknown to remove", "DELETE", "/inventory/@cola/units/Crate", "", true, 404,
            "NOT_FOUND");
        row("sale, no items", "POST", "/sales", R"({"items":[]})", true, 400, "VALIDATION_ERROR");
        row("sale, items an object", "POST", "/sales", R"({"items":{}})", true, 400,
            "VALIDATION_ERROR");
        row("sale, item a number", "POST", "/sales", R"({"items":[7]})", true, 400,
            "VALIDATION_ERROR");
        row("sale, unknown product", "POST", "/sales",
            R"({"items":[{"productId":"prd_nope","quantity":1}]})", true, 404, "NOT_FOUND");
        row("sale, quantity text", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":"2"}]})", true, 400, "VALIDATION_ERROR");
        row("sale, negative quantity", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":-2}]})", true, 400, "VALIDATION_ERROR");
        row("sale, unit it is not sold by", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":1,"unit":"Crate"}]})", true, 400,
            "VALIDATION_ERROR");
        row("sale, notes a number", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":1}],"notes":9})", true, 400,
            "VALIDATION_ERROR");
        row("sale, customer e-mail a list", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":1}],"customerEmail":[]})", true, 400,
            "VALIDATION_ERROR");
        row("sale, cost below zero", "POST", "/sales",
            R"({"items":[{"productId":"@cola","quantity":1,"costPrice":-1}]})", true, 400,
            "VALIDATION_ERROR");
        // 1,025 lines of 8,999,999,999,999,998 (filled in below): their sum wraps a 64-bit
        // integer round to a small figure.
        row("sale, lines summing past a 64-bit integer", "POST", "/sales", "", true, 409,
            "INSUFFICIENT_STOCK");
        row("sale, unknown id", "GET", "/sales/sale_nope", "", true, 404, "NOT_FOUND");
        row("sales, bad date", "GET", "/sales?startDate=yesterday", "", true, 400,
            "VALIDATION_ERROR");
        row("debt, unknown id", "GET", "/debts/debt_nope", "", true, 404, "NOT_FOUND");
        row("payment, unknown debt", "POST", "/debts/debt_nope/transactions", R"({"amount":5})",
            true, 404, "NOT_FOUND");
        row("payment, negative amount", "POST", "/debts/@debt/transactions", R"({"amount":-5})",
            true, 400, "VALIDATION_ERROR");
        row("payment, amount missing", "POST", "/debts/@debt/transactions", R"({"type":"payment"})",
            true, 400, "VALIDATION_ERROR");
        row("payment, notes a number", "POST", "/debts/@debt/transactions",
            R"({"amount":500,"notes":9})", true, 400, "VALIDATION_ERROR");
        row("switch, unknown business", "POST", "/auth/switch-workspace",
            R"({"targetBusinessId":"biz_nope"})", true, 404, "NOT_FOUND");
        row("switch, no id", "POST", "/auth/switch-workspace", "{}", true, 400, "VALIDATION_ERROR");
        row("new business, no name", "POST", "/auth/businesses", R"({"businessName":"  "})", true,
            400, "VALIDATION_ERROR");
        row("batch, malformed JSON", "POST", "/sync/batch", "{]", false, 400, "BAD_REQUEST");
        row("batch, not an object", "POST", "/sync/batch", "[]", false, 400, "BAD_REQUEST");
        // Neither a known offline token nor a bearer is sent, and the complaint is about the
        // offline token. With a good one and no bearer, as in the "batch, no bearer" row, the
        // complaint is about the bearer, so the offline token is looked at first.
        row("batch, unknown offline token", "POST", "/sync/batch",
            R"({"offlineToken":"offline-1","operations":[]})", false, 401,
            "OFFLINE_SESSION_EXPIRED");
        // A real offline token and a bearer are needed here, or the request would be refused
        // before the operations are looked at.
        row("batch, operations not a list", "POST", "/sync/batch",
            R"({"offlineToken":"@offline","operations":{}})", true, 400, "BAD_REQUEST");
        // The operation is complete and the offline token is real, as the test fetches one even
        // for this row. Only the bearer is missing, and the stock must stay as it was.
        row("batch, no bearer", "POST", "/sync/batch",
            R"({"offlineToken":"@offline","operations":[{"operationId":"op-1",)"
            R"("type":"inventory.adjustStock","payload":{"productId":"@cola","quantity":5,)"
            R"("type":"add"}}]})",
            false, 401, "AUTHENTICATION_ERROR");
        row("forgot password, no e-mail", "POST", "/auth/forgot-password", "{}", false, 400,
            "VALIDATION_ERROR");
        row("forgot password, e-mail a number", "POST", "/auth/forgot-password", R"({"email":5})",
            false, 400, "VALIDATION_ERROR");
        // No code was ever sent, and the answer is the same as for one that ran out. A client
        // needs only one way to handle both: ask for a new code.
        row("reset, nothing sent", "POST", "/auth/reset-password-with-code",
            R"({"email":"manager@demo.pazuno.test","code":"123456","newPassword":"Secret123"})",
            false, 400, "OTP_EXPIRED");
        // No code has been sent in this row either, yet the error is about the password. The
        // fields are checked before the code is looked up, so a password that is too short does
        // not cost an attempt.
        row("reset, short password", "POST", "/auth/reset-password-with-code",
            R"({"email":"manager@demo.pazuno.test","code":"123456","newPassword":"Short1"})", false,
            400, "VALIDATION_ERROR");
        row("reset, no code", "POST", "/auth/reset-password-with-code",
            R"({"email":"manager@demo.pazuno.test","newPassword":"Secret123"})", false, 400,
            "VALIDATION_ERROR");
        row("first open, no install id", "POST", "/attribution/install",
            R"({"appVersion":"2.12.0"})", false, 400, "VALIDATION_ERROR");
        row("first open, id not a UUID", "POST", "/attribution/install",
            R"({"installId":"install-1"})", false, 400, "VALIDATION_ERROR");
        row("first open, time stamp text", "POST", "/attribution/install",
            R"({"installId":"6f1c1f9e-4a39-4c0e-9d6a-2b7f0f0a8c11","installBeginTs":"now"})", false,
            400, "VALIDATION_ERROR");
        row("code, malformed number", "POST", "/auth/phone/send-otp", R"({"phone":"0803"})", false,
            400, "VALIDATION_ERROR");
        row("code check, nothing sent", "POST", "/auth/phone/verify-otp",
            R"({"phone":"08031234567","code":"123456"})", false, 400, "OTP_EXPIRED");
        row("register, no phone proof", "POST", "/auth/register",
            R"({"email":"n@shop.ng","password":"Secret123","businessName":"Shop","businessType":"Retail","firstName":"A","lastName":"B","phone":"08031234567","address":"1 Road","city":"Jos","state":"Plateau"})",
            false, 400, "PHONE_VERIFICATION_REQUIRED");
        row("register, unknown proof", "POST", "/auth/register",
            R"({"email":"n@shop.ng","password":"Secret123","businessName":"Shop","businessType":"Retail","firstName":"A","lastName":"B","phone":"08031234567","address":"1 Road","city":"Jos","state":"Plateau","phoneVerificationToken":"vt_forged"})",
            false, 400, "VERIFICATION_TOKEN_INVALID");
        // The phone proof is missing here as well, but the empty last name is what gets reported:
        // the check of this field comes before the demand for a proof.
        row("register, one-word name", "POST", "/auth/register",
            R"({"email":"n@shop.ng","password":"Secret123","businessName":"Shop","businessType":"Retail","firstName":"A","lastName":"","phone":"08031234567","address":"1 Road","city":"Jos","state":"Plateau"})",
            false, 400, "VALIDATION_ERROR");
        row("unknown path", "GET", "/nowhere", "", true, 404, "NOT_FOUND");
    }
    void badInputGetsTheErrorEnvelope() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The manager signs in for every row, also for those sent without a bearer, because the
        // ids and the comparisons before and after need a session.
        const QString token = signIn(kManager);
        const QString cola = productId(QStringLiteral("Coca-Cola"));
        const QString debtId = QString::fromStdString(api->debts(shop.businessId).at(0)["id"]);
        path.replace(QStringLiteral("@cola"), cola).replace(QStringLiteral("@debt"), debtId);
        body.replace("@cola", cola.toLatin1()).replace("@debt", debtId.toLatin1());
        // An offline session is opened only for rows that use one, so the others do not have a
        // session opened that has nothing to do with them.
        if (body.contains("@offline")) body.replace("@offline", offlineToken(token).toLatin1());
        // The brackets are balanced, so this is well-formed JSON 100,000 levels deep. It must be
        // turned away for its depth with an ordinary 400, and the server must live to answer the
        // requests that follow.
        if (QByteArray(QTest::currentDataTag()) == "login, deep nesting")
            body = QByteArray(100000, '[') + QByteArray(100000, ']');
        if (QByteArray(QTest::currentDataTag()) == "sale, lines summing past a 64-bit integer") {
            Json items = Json::array();
            // 1025 is the smallest count that works. 1024 lines add up to
            // 9,215,999,999,999,997,952, still below the 64-bit limit of
            // 9,223,372,036,854,775,807; one more gives 9,224,999,999,999,997,950, which would
            // wrap to a negative number and so look smaller than any stock. The expected answer is
            // INSUFFICIENT_STOCK.
            for (int i = 0; i < 1025; ++i)
                items.push_back(Json{{"productId", cola.toStdString()},
                                     {"quantity", qint64(8'999'999'999'999'998)}});
            body = json::dumpBytes(Json{{"items", items}});
        }
        const qint64 stock = stockOf(cola);
        // The whole record is kept and not just the stock, so a change of name, price, sizes or
        // history by a refused request is noticed too.
        const Json colaBefore = ok(call("GET", "/inventory/" + cola, {}, token))["data"];
        const Json debtBefore = *api->debt(debtId);

        const RawReply reply = call(method, path, body, signedIn ? token : QString());
        QCOMPARE(reply.status, status);
        const Json answer = reply.json();
        QCOMPARE(answer["success"], Json(false));
        // Each refusal must have the same shape: success false, a message that is not empty, a
        // code, and the message repeated inside "error". A client can then read either place.
        QVERIFY(answer["message"].is_string() && !answer["message"].get<std::string>().empty());
        QCOMPARE(QString::fromStdString(answer["error"]["code"]), code);
        QCOMPARE(answer["error"]["message"], answer["message"]);
        // Nothing changed, and the server still answers.
        QCOMPARE(stockOf(cola), stock);
        QCOMPARE(int(api->sales(shop.businessId).size()), 6);
        // A plain request after the bad one shows that the server survived it, which matters most
        // for the deeply nested body and the very long sale.
        QCOMPARE(call("GET", "/inventory?limit=1", {}, token).status, 200);
        QCOMPARE(ok(call("GET", "/inventory/" + cola, {}, token))["data"], colaBefore);
        QCOMPARE(*api->debt(debtId), debtBefore);
        QVERIFY(api->sync().ledger().isEmpty());
    }

    // A product's whole life through the catalogue writes, as the client's requests make it.
    void catalogueWrites() {
        const QString token = signIn(kManager);
        // Two sizes are sent, but "bottle" is the base unit under another case. It is left out,
        // and only the carton remains in the answer.
        const Json created =
            ok(call("POST", "/inventory",
                    R"({"name":"Malt drink","category":"Drinks","quantity":48,"costPrice":200,)"
                    R"("sellingPrice":250.5,"baseUnit":"Bottle","units":[{"name":"Carton",)"
                    R"("conversionFactor":24},{"name":"bottle","conversionFactor":3}],)"
                    R"("lowStockThreshold":12,"allowOnMarketplace":true})",
                    token))["data"];
        const QString id = QString::fromStdString(created["id"]);
        QCOMPARE(created["quantity"], Json(48));
        QCOMPARE(created["sellingPrice"], Json(250.5));
        // Compared as text, so the order of the fields inside a size is checked along with the
        // values.
        QCOMPARE(created["units"].dump(),
                 std::string(R"([{"name":"Carton","conversionFactor":24}])"));
        QCOMPARE(created["allowOnMarketplace"], Json(true));
        QCOMPARE(productId(QStringLiteral("Malt drink")), id);

        // An explicit null clears the threshold, while a field that is not sent keeps its value,
        // as the unchanged name shows. Treating the two alike would either wipe fields or make a
        // threshold impossible to remove.
        const Json updated =
            ok(call("PUT", "/inventory/" + id, R"({"sellingPrice":300,"lowStockThreshold":null})",
                    token))["data"];
        QCOMPARE(updated["sellingPrice"], Json(300));
        QVERIFY(updated["lowStockThreshold"].is_null());
        QCOMPARE(QString::fromStdString(updated["name"]), QStringLiteral("Malt drink"));

        // Sizes: added, refused twice under one name (any case), listed, removed by an
        // encoded name.
        QCOMPARE(ok(call("POST", "/inventory/" + id + "/units",
                         R"({"name":"Half crate","conversionFactor":12})", token))["data"]
                     .size(),
                 std::size_t(2));
        QCOMPARE(call("POST", "/inventory/" + id + "/units",
                      R"({"name":"CARTON","conversionFactor":6})", token)
                     .status,
                 409);
        QCOMPARE(ok(call("GET", "/inventory/" + id + "/units", {}, token))["data"].size(),
                 std::size_t(2));
        // The size was added as "Half crate" and is removed as "half%20CRATE", so the name in the
        // path must be decoded and then compared without regard to case.
        const Json left =
            ok(call("DELETE", "/inventory/" + id + "/units/half%20CRATE", {}, token))["data"];
        QCOMPARE(left.dump(), std::string(R"([{"name":"Carton","conversionFactor":24}])"));

        // Stock changes are kept as the product's history, newest first.
        ok(call("POST", "/inventory/" + id + "/adjust-stock",
                R"({"quantity":24,"reason":"Restocked from supplier","type":"add",)"
                R"("unitName":"Carton","unitQuantity":1})",
                token));
        ok(call("POST", "/inventory/" + id + "/adjust-stock",
                R"({"quantity":2,"reason":"Damaged","type":"subtract"})", token));
        const Json detail = ok(call("GET", "/inventory/" + id, {}, token))["data"];
        // Only the two adjustments count. The opening stock of 48 given at creation does not
        // appear in the history.
        QCOMPARE(detail["totalAdjustments"], Json(2));
        const Json& latest = detail["stockAdjustments"][0];
        QCOMPARE(latest["type"], Json("subtract"));
        // 48 at creation and 24 from the restocking make 72, and the 2 damaged ones leave 70.
        // Newest first puts the subtraction at index 0 and the carton at index 1.
        QCOMPARE(latest["previousQuantity"], Json(72));
        QCOMPARE(latest["newQuantity"], Json(70));
        QCOMPARE(latest["adjustedByName"], Json("Chinedu Okafor"));
        QCOMPARE(detail["stockAdjustments"][1]["unitName"], Json("Carton"));

        const Json suggestions = ok(call("GET", "/inventory/unit-suggestions", {}, token))["data"];
        QVERIFY(suggestions.is_array() && !suggestions.empty());
        QVERIFY(suggestions[0]["suggestedUnits"][0]["units"].is_array());

        // Salespeople change nothing.
        const QString sales = signIn(kSales);
        QCOMPARE(call("PUT", "/inventory/" + id, R"({"name":"X"})", sales).status, 403);
        QCOMPARE(call("DELETE", "/inventory/" + id, {}, sales).status, 403);
        QCOMPARE(call("POST", "/inventory", R"({"name":"X"})", sales).status, 403);

        // The manager's deletion succeeds on the product that the salesperson was refused, so
        // those refusals were about the role and the product was still there.
        QCOMPARE(call("DELETE", "/inventory/" + id, {}, token).status, 200);
        QCOMPARE(call("GET", "/inventory/" + id, {}, token).status, 404);
    }
};

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file and not in a header. Without it the class has no meta-object code, and the program does not
// link.
PAZUNO_TEST_MAIN(TestLocalApi)
#include "tst_local_api.moc"
